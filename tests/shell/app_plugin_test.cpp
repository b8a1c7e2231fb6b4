// App plug-in calls: the callers' defaults when no plug-in is installed, and the desktop answers.
#include "shell/boot/app_plugin.h"

#include <gtest/gtest.h>

namespace pel {
namespace {

// The plug-in and the activity are static, so what one test installs would reach the next. Tests
// that install either hold this guard, whose destructor clears both even when a failed assertion
// leaves the test early. The tests go through the static calls to see how a missing or empty
// answer turns into a default, and use the locale parser and the desktop activity directly.
struct PluginReset {
  ~PluginReset() {
    PluginUtilityCollection::SetPlugin(nullptr);
    PluginUtilityCollection::SetActivity(nullptr);
  }
};

// The plain getters return an empty optional, which keeps "no plug-in" apart from a real answer;
// the OrDefault forms replace it with true, "portrait", "EN" or 100.
TEST(AppPlugin, MissingPluginGivesTheCallersDefaults) {
  PluginReset reset;
  PluginUtilityCollection::SetPlugin(nullptr);
  EXPECT_FALSE(PluginUtilityCollection::getOrientationFlag().has_value());
  EXPECT_FALSE(PluginUtilityCollection::getDeviceSelectedLanguage().has_value());
  EXPECT_TRUE(PluginUtilityCollection::OrientationFlagOrDefault());
  EXPECT_EQ(PluginUtilityCollection::ScreenOrientationOrDefault(), "portrait");
  EXPECT_EQ(PluginUtilityCollection::DeviceLanguageOrDefault(), "EN");
  EXPECT_EQ(PluginUtilityCollection::DeviceBrightnessOrDefault(), 100);
  PluginUtilityCollection::SendAppToBackground();  // no activity: nothing happens, no crash
}

TEST(AppPlugin, DesktopAnswers) {
  PluginReset reset;
  auto plugin = std::make_shared<DesktopAppPlugin>("pt_BR.UTF-8");
  PluginUtilityCollection::SetPlugin(plugin);
  EXPECT_EQ(PluginUtilityCollection::getOrientationFlag(), std::optional<bool>(true));
  EXPECT_EQ(PluginUtilityCollection::getScreenOrientation(), std::optional<std::string>("portrait"));
  EXPECT_EQ(PluginUtilityCollection::getDeviceSelectedLanguage(), std::optional<std::string>("pt"));
  EXPECT_EQ(PluginUtilityCollection::DeviceBrightness(), std::optional<int>(100));
  // The test shares ownership of the installed plug-in, so this change shows in the next call. An
  // empty code counts as no answer, just as a missing plug-in does.
  plugin->languageCode = "";
  EXPECT_EQ(PluginUtilityCollection::DeviceLanguageOrDefault(), "EN");  // empty answer
}

// The language is the part before the country or encoding. "C" and "POSIX" are locales without a
// language, so they give an empty code, which DeviceLanguageOrDefault turns into "EN".
TEST(AppPlugin, LocaleNamesToLanguageCodes) {
  EXPECT_EQ(LanguageCodeFromLocale("pt_BR.UTF-8"), "pt");
  EXPECT_EQ(LanguageCodeFromLocale("hi_IN"), "hi");
  EXPECT_EQ(LanguageCodeFromLocale("de"), "de");
  EXPECT_EQ(LanguageCodeFromLocale("C.UTF-8"), "");
  EXPECT_EQ(LanguageCodeFromLocale("POSIX"), "");
  EXPECT_EQ(LanguageCodeFromLocale(""), "");
}

// Both steps write to one list, so a test can check their order as well as that they ran.
class RecordingActivity final : public AppActivity {
 public:
  void SetHomeVariable() override { order.push_back("home"); }
  void moveTaskToBack(bool nonRoot) override { order.push_back(nonRoot ? "back(true)" : "back(false)"); }
  std::vector<std::string> order;
};

TEST(AppPlugin, SendingToBackgroundRunsTheHomeStepThenMovesBack) {
  PluginReset reset;
  auto activity = std::make_shared<RecordingActivity>();
  PluginUtilityCollection::SetActivity(activity);
  PluginUtilityCollection::SendAppToBackground();
  EXPECT_EQ(activity->order, (std::vector<std::string>{"home", "back(true)"}));
}

// Only moveTaskToBack runs the callback, so a front end is told once for each trip to the
// background, not once for each step.
TEST(AppPlugin, DesktopActivityHandsTheBackgroundStepToTheFrontEnd) {
  int sent = 0;
  DesktopActivity activity([&] { ++sent; });
  activity.SetHomeVariable();
  EXPECT_EQ(sent, 0) << "the home step alone does not leave";
  activity.moveTaskToBack(true);
  EXPECT_EQ(activity.homeVariableCalls, 1);
  EXPECT_EQ(activity.backgroundCalls, 1);
  EXPECT_EQ(sent, 1);
}

}  // namespace
}  // namespace pel
