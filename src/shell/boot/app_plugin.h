// The app's own platform plug-in and activity, as the game calls them: four queries (auto-rotate
// switch, natural orientation, device language, brightness) and the send-to-background pair.
// The front end installs implementations; with none installed each query reports "not found" and
// the caller uses its own default. Not responsible for what the callers do with the answers.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pel {

// The plug-in's utility class: what a platform answers. Every method may be called at any time.
class AppPlugin {
 public:
  virtual ~AppPlugin() = default;
  virtual bool getOrientationFlag() = 0;              // the system's auto-rotate switch
  virtual std::string getScreenOrientation() = 0;     // "portrait" for a portrait device
  virtual std::string getDeviceSelectedLanguage() = 0;  // short code such as "pt", or ""
  virtual int DeviceBrightness() = 0;                 // screen brightness
};

// The app's activity: the app-services side the front end implements.
class AppActivity {
 public:
  virtual ~AppActivity() = default;
  // Runs right before the app goes to the background when the player quits.
  virtual void SetHomeVariable() = 0;
  // Sends the app to the background without ending the process (desktop: minimise the window).
  virtual void moveTaskToBack(bool nonRoot) = 0;
};

// Static access to the installed plug-in and activity (one per process, main thread only).
class PluginUtilityCollection {
 public:
  static void SetPlugin(std::shared_ptr<AppPlugin> plugin);
  static void SetActivity(std::shared_ptr<AppActivity> activity);
  static AppPlugin* Plugin();      // none: the plug-in class is not found
  static AppActivity* Activity();  // none: no activity (quitting then does nothing)

  // The queries; nothing when no plug-in is installed.
  static std::optional<bool> getOrientationFlag();
  static std::optional<std::string> getScreenOrientation();
  static std::optional<std::string> getDeviceSelectedLanguage();
  static std::optional<int> DeviceBrightness();

  // The same with the callers' defaults: auto-rotation on, "portrait", "EN" for an empty or
  // missing language answer, brightness 100.
  static bool OrientationFlagOrDefault();
  static std::string ScreenOrientationOrDefault();
  static std::string DeviceLanguageOrDefault();
  static int DeviceBrightnessOrDefault();

  // Asks the activity to record the home step and then to go to the background.
  static void SendAppToBackground();
};

// Desktop answers: auto-rotate on (resizing the window turns the layout), natural orientation
// "portrait" (the game's default window is portrait), the language of the user's locale, and a
// fixed brightness of 100.
class DesktopAppPlugin final : public AppPlugin {
 public:
  // localeName: the user's locale as the environment names it ("pt_BR.UTF-8"), may be empty.
  explicit DesktopAppPlugin(std::string_view localeName = {});
  bool getOrientationFlag() override { return autoRotate; }
  std::string getScreenOrientation() override { return naturalOrientation; }
  std::string getDeviceSelectedLanguage() override { return languageCode; }
  int DeviceBrightness() override { return brightness; }

  bool autoRotate = true;
  std::string naturalOrientation = "portrait";
  std::string languageCode;
  int brightness = 100;
};

// Desktop activity: the home step is counted, and going to the background calls the front end's
// function for it (the game program ends the run through its quit path).
class DesktopActivity final : public AppActivity {
 public:
  explicit DesktopActivity(std::function<void()> sendToBackground) : sendToBackground_(std::move(sendToBackground)) {}
  void SetHomeVariable() override { ++homeVariableCalls; }
  void moveTaskToBack(bool nonRoot) override;

  int homeVariableCalls = 0;
  int backgroundCalls = 0;

 private:
  std::function<void()> sendToBackground_;
};

// "pt_BR.UTF-8" -> "pt", "en" -> "en"; "", "C" and "POSIX" -> "".
std::string LanguageCodeFromLocale(std::string_view localeName);

}  // namespace pel
