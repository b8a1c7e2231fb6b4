// The orientation detector, kept for the whole run: the orientation mode of the game, the current
// layout orientation (portrait when the screen is at least as high as wide, else landscape left),
// rotation pinning and release, and the announcements of orientation changes and of every pause and
// resume of the app (which also holds the game's time scale at 0 while paused when remotely asked).
// On the desktop a window resize is a turn of the device and focus loss or minimising is a pause.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/event.h"
#include "state/core/singleton.h"

namespace pel {

// The game's orientation mode, set in the scene.
enum class GameOrientation { Portrait = 1, Landscape = 2, AutoRotation = 3 };

// What the screen is told to show (and what it shows).
enum class ScreenOrientation { Unknown = 0, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };
// How the device is held.
enum class DeviceOrientation { Unknown = 0, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

const char* ScreenOrientationName(ScreenOrientation o);

// The screen's rotation settings as the game last set them. A phone port applies them; on the desktop
// they are recorded only (the window is turned by resizing it).
struct ScreenRotation {
  static inline ScreenOrientation orientation = ScreenOrientation::Portrait;
  static inline bool autorotateToPortrait = true;
  static inline bool autorotateToPortraitUpsideDown = true;
  static inline bool autorotateToLandscapeLeft = true;
  static inline bool autorotateToLandscapeRight = true;
  static void SetAllAutorotation(bool on) {
    autorotateToPortrait = autorotateToPortraitUpsideDown = autorotateToLandscapeLeft = autorotateToLandscapeRight = on;
  }
};

class OrientationDetector : public Singleton<OrientationDetector> {
 public:
  ScreenOrientation currentOrientation = ScreenOrientation::Portrait;
  DeviceOrientation orientationDevice = DeviceOrientation::Portrait;
  DeviceOrientation currentOrientationDevice = DeviceOrientation::Portrait;
  GameOrientation _gameOrientation = GameOrientation::Portrait;
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  bool isHardLocked = false;
  bool IsAutoRotationActivated = true;
  std::string DeviceDefaultOrientation = "portrait";
  bool isExtraTallResolutionDetected = false;
  bool isShowBannerLongDevice = false;
  bool isShowBannerExtraLongDevice = false;
  bool isChromeOS = false;
  bool isPauseCalled = false;

  GameOrientation gameOrientation() const { return _gameOrientation; }

  // Raised with the layout orientation when it or the device orientation changes.
  static inline Event<ScreenOrientation> OnOrientationChanged;
  // true when the app pauses or loses the focus, false when it resumes.
  static inline Event<bool> OnAppPauseResumeHandle;
  // Raised when the screen has settled at a new size, after the aspect flags were re-evaluated and
  // before the orientation check: listeners that take the screen's shape re-take it.
  static inline Event<> OnScreenShapeChanged;

  // --- What the detector asks of other parts; each may be left unset.
  // The remote value `ab_time_scale` (unset: no remote-configuration record, the time scale is left alone).
  static inline std::function<std::optional<int>()> AbTimeScale;
  // The crash reporter's log line (unset: no reporter, the line is skipped).
  static inline std::function<void(const std::string&)> LogCrashlyticsLogs;
  // The profile's "a native popup is open" flag (unset: false).
  static inline std::function<bool()> IsNativePopupOpens;
  // Sets the width-or-height match of the profile's main canvas (unset: no profile canvas).
  static inline std::function<void(float)> SetMainCanvasMatch;
  // How the device is held (unset: derived from the window: wider than high is landscape left).
  static inline std::function<DeviceOrientation()> DeviceOrientationSource;
  // The system feature query for the device-management feature of Chrome OS (unset: absent).
  static inline std::function<bool()> HasChromeOsFeature;

  // --- Operations
  // Pins the current orientation (auto-rotation mode only); doHardLock also sets the hard lock.
  void LockOrientation(bool doHardLock);
  // Lets the screen rotate again when allowed; doForceUnlock first clears the hard lock.
  void UnlockOrientation(bool doForceUnlock);
  void LockOrientationToPortrait(bool doHardLock, ScreenOrientation current);
  // Detects the layout and device orientation; raises OnOrientationChanged on a change.
  void CheckOrientation();
  // The screen settled at a new size. On the desktop every size change is a change of device: the
  // aspect flags are evaluated afresh (as a start at that size would), OnScreenShapeChanged is raised,
  // then the orientation is checked.
  void ScreenSizeChanged();

  // The layout orientation of a screen size.
  static ScreenOrientation LayoutOrientation(int width, int height) {
    return width > height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
  }
  // Longer side over shorter side (1 for a square or an empty screen).
  static float AspectRatio(int width, int height);

  // --- Lifecycle
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

  // Back to the start state of the static parts (tests).
  static void ResetStaticsForTests();

 private:
  void ReadRotationSettings(bool askPlugin);
  void ApplyAspectFlags();
  DeviceOrientation ReadDeviceOrientation() const;
  void AnnouncePause();
  void AnnounceResume();
  bool TimeScaleFollowsPause() const;
};

}  // namespace pel
