// Installed plug-in and activity, the callers' defaults and the desktop answers (app_plugin.h).
#include "shell/boot/app_plugin.h"

#include <cctype>

namespace pel {
namespace {
// Keeps the installed plug-in and activity in two process-wide slots and answers the game's
// platform queries through them. A query goes to the plug-in if there is one and otherwise yields
// nullopt, which the OrDefault variants turn into a fixed value. Sending the app to the background
// goes through the activity instead. The desktop classes supply answers of their own, with the
// language cut out of the locale name.
std::shared_ptr<AppPlugin>& PluginSlot() {
  static std::shared_ptr<AppPlugin> slot;
  return slot;
}
std::shared_ptr<AppActivity>& ActivitySlot() {
  static std::shared_ptr<AppActivity> slot;
  return slot;
}
}  // namespace

void PluginUtilityCollection::SetPlugin(std::shared_ptr<AppPlugin> plugin) { PluginSlot() = std::move(plugin); }
void PluginUtilityCollection::SetActivity(std::shared_ptr<AppActivity> activity) {
  ActivitySlot() = std::move(activity);
}
// The pointer is borrowed from the slot, so do not keep it across a SetPlugin call, which may
// destroy the object.
AppPlugin* PluginUtilityCollection::Plugin() { return PluginSlot().get(); }
AppActivity* PluginUtilityCollection::Activity() { return ActivitySlot().get(); }

std::optional<bool> PluginUtilityCollection::getOrientationFlag() {
  if (auto* p = Plugin()) return p->getOrientationFlag();
  return std::nullopt;
}
std::optional<std::string> PluginUtilityCollection::getScreenOrientation() {
  if (auto* p = Plugin()) return p->getScreenOrientation();
  return std::nullopt;
}
std::optional<std::string> PluginUtilityCollection::getDeviceSelectedLanguage() {
  if (auto* p = Plugin()) return p->getDeviceSelectedLanguage();
  return std::nullopt;
}
std::optional<int> PluginUtilityCollection::DeviceBrightness() {
  if (auto* p = Plugin()) return p->DeviceBrightness();
  return std::nullopt;
}

// The default replaces only a missing answer; a plug-in that reports false is still believed.
bool PluginUtilityCollection::OrientationFlagOrDefault() { return getOrientationFlag().value_or(true); }
std::string PluginUtilityCollection::ScreenOrientationOrDefault() {
  return getScreenOrientation().value_or("portrait");
}
std::string PluginUtilityCollection::DeviceLanguageOrDefault() {
  auto code = getDeviceSelectedLanguage();
  // An empty code counts as no answer. A locale of "C" gives "" in DesktopAppPlugin and so ends up
  // as "EN" here.
  if (!code || code->empty()) return "EN";
  return *code;
}
int PluginUtilityCollection::DeviceBrightnessOrDefault() { return DeviceBrightness().value_or(100); }

void PluginUtilityCollection::SendAppToBackground() {
  AppActivity* activity = Activity();
  if (!activity) return;
  // The home step has to come first, as AppActivity requires it right before the move to the
  // background.
  activity->SetHomeVariable();
  activity->moveTaskToBack(true);
}

DesktopAppPlugin::DesktopAppPlugin(std::string_view localeName) : languageCode(LanguageCodeFromLocale(localeName)) {}

void DesktopActivity::moveTaskToBack(bool /*nonRoot*/) {
  ++backgroundCalls;
  // An empty std::function would throw when called, so without a handler the call is only counted.
  if (sendToBackground_) sendToBackground_();
}

std::string LanguageCodeFromLocale(std::string_view localeName) {
  std::string code;
  for (char c : localeName) {
    // Stops at the first character that is not a letter, so "en-US" gives "en". The cast matters
    // because isalpha is undefined for negative char values.
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  // Compared after lower-casing and cutting, so "C.UTF-8" is caught as well.
  if (code == "c" || code == "posix") return "";
  return code;
}

}  // namespace pel
