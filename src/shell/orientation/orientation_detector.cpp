// Orientation detection, rotation locks and the pause/resume announcements.
#include "shell/orientation/orientation_detector.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/storage/settings_store.h"
#include "shell/boot/app_plugin.h"

namespace pel {
// Derives the layout orientation from the screen size and tells listeners when it or the way the
// device is held changes. Awake settles the starting rotation, Start the aspect flags, and later
// size changes pass through flags, shape event and orientation check in that order. Pinning and
// releasing share the hard lock, which outlasts ordinary releases. Pause and focus calls meet in
// one flag, so each pause is announced once.
const char* ScreenOrientationName(ScreenOrientation o) {
  switch (o) {
    case ScreenOrientation::Unknown: return "Unknown";
    case ScreenOrientation::Portrait: return "Portrait";
    case ScreenOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
    case ScreenOrientation::LandscapeLeft: return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight: return "LandscapeRight";
    case ScreenOrientation::AutoRotation: return "AutoRotation";
  }
  return "Unknown";
}

// Turning the screen does not alter the result: 640 x 1136 and 1136 x 640 both give 1.775. A side
// of 0 gives 1 instead of a division by zero.
float OrientationDetector::AspectRatio(int width, int height) {
  const int lo = std::min(width, height);
  const int hi = std::max(width, height);
  return lo > 0 ? static_cast<float>(hi) / static_cast<float>(lo) : 1.0f;
}

void OrientationDetector::Awake() {
  Singleton<OrientationDetector>::Awake();
  // Only the registered instance goes on, so a second detector neither outlives its scene nor
  // touches the shared rotation settings.
  if (instance.Get() != this) return;
  engine()->SetSurvivesSceneLoad(gameObject());
  if (_gameOrientation != GameOrientation::AutoRotation) return;
  if (HasChromeOsFeature && HasChromeOsFeature()) {
    isChromeOS = true;
    return;
  }
  ReadRotationSettings(true);
}

void OrientationDetector::ReadRotationSettings(bool askPlugin) {
  if (askPlugin && !isChromeOS && PluginUtilityCollection::Plugin() != nullptr) {
    IsAutoRotationActivated = PluginUtilityCollection::OrientationFlagOrDefault();
    DeviceDefaultOrientation = PluginUtilityCollection::ScreenOrientationOrDefault();
  }
  if (IsAutoRotationActivated) {
    orientation = currentOrientation = LayoutOrientation(engine()->screenWidth(), engine()->screenHeight());
    // Not forced, because this also runs when the focus returns, and a hard lock must survive
    // that.
    UnlockOrientation(false);
  } else {
    // Any text other than exactly "portrait" counts as landscape left, an empty one included.
    const ScreenOrientation fixed =
        DeviceDefaultOrientation == "portrait" ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
    ScreenRotation::orientation = fixed;
    orientation = currentOrientation = fixed;
  }
}

void OrientationDetector::Start() { ApplyAspectFlags(); }

void OrientationDetector::ApplyAspectFlags() {
  const float aspect = AspectRatio(engine()->screenWidth(), engine()->screenHeight());
  // Stays empty for aspects from 1.4 to 1.8, so 1136 x 640 (1.775) leaves the main canvas as it
  // is.
  std::optional<float> match;
  isExtraTallResolutionDetected = aspect > 1.8f;
  if (aspect > 1.8f) {
    match = 0.77f;
  } else if (aspect < 1.4f) {
    match = 0.79f;
  }
  if (match && SetMainCanvasMatch && _gameOrientation == GameOrientation::AutoRotation &&
      currentOrientation == ScreenOrientation::LandscapeLeft)
    SetMainCanvasMatch(*match);
  isShowBannerLongDevice = aspect >= 2.0f;
  isShowBannerExtraLongDevice = aspect >= 2.1f;
}

void OrientationDetector::ScreenSizeChanged() {
  // The flags come first because listeners of the shape event read isExtraTallResolutionDetected
  // while they scale.
  ApplyAspectFlags();
  OnScreenShapeChanged.Raise();
  CheckOrientation();
}

void OrientationDetector::LockOrientation(bool doHardLock) {
  if (IsNativePopupOpens && IsNativePopupOpens()) return;
  if (_gameOrientation != GameOrientation::AutoRotation || isChromeOS) return;
  if (doHardLock) isHardLocked = true;
  ScreenRotation::SetAllAutorotation(false);
  ScreenRotation::orientation = currentOrientation;
}

void OrientationDetector::UnlockOrientation(bool doForceUnlock) {
  if (IsNativePopupOpens && IsNativePopupOpens()) return;
  if (_gameOrientation != GameOrientation::AutoRotation || isChromeOS) return;
  SettingsStore* store = engine() ? engine()->settingsStore() : nullptr;
  // A missing key reads as 0 and blocks the release. This return comes before the hard lock is
  // cleared, so even a forced call leaves the lock in place then.
  if (store == nullptr || store->GetInt("GDPRPopup", 0) != 1) return;
  if (doForceUnlock) isHardLocked = false;
  if (IsAutoRotationActivated && !isHardLocked) {
    ScreenRotation::SetAllAutorotation(true);
    ScreenRotation::orientation = ScreenOrientation::AutoRotation;
  }
}

void OrientationDetector::LockOrientationToPortrait(bool doHardLock, ScreenOrientation current) {
  // Without doHardLock, a layout other than landscape left is pinned as it stands. That still sets
  // the hard lock, but raises no orientation event.
  if (currentOrientation != ScreenOrientation::LandscapeLeft && !doHardLock) {
    LockOrientation(true);
    return;
  }
  isHardLocked = true;
  ScreenRotation::autorotateToPortrait = true;
  ScreenRotation::autorotateToPortraitUpsideDown = true;
  ScreenRotation::autorotateToLandscapeLeft = false;
  ScreenRotation::autorotateToLandscapeRight = false;
  currentOrientation = current;
  ScreenRotation::orientation = ScreenOrientation::Portrait;
  const DeviceOrientation d = ReadDeviceOrientation();
  // An unknown or flat reading says nothing about which way is up, so the last clear one is kept.
  if (d != DeviceOrientation::Unknown && d != DeviceOrientation::FaceUp && d != DeviceOrientation::FaceDown)
    orientationDevice = d;
  OnOrientationChanged.Raise(current);
}

DeviceOrientation OrientationDetector::ReadDeviceOrientation() const {
  if (DeviceOrientationSource) return DeviceOrientationSource();
  return engine()->screenWidth() > engine()->screenHeight() ? DeviceOrientation::LandscapeLeft
                                                            : DeviceOrientation::Portrait;
}

void OrientationDetector::CheckOrientation() {
  if (isChromeOS) {
    orientation = ScreenOrientation::Portrait;
    return;
  }
  orientation = LayoutOrientation(engine()->screenWidth(), engine()->screenHeight());
  const DeviceOrientation d = ReadDeviceOrientation();
  if (d != DeviceOrientation::Unknown && d != DeviceOrientation::FaceUp && d != DeviceOrientation::FaceDown)
    orientationDevice = d;
  // Both values count: a portrait device turned upside down raises the event although the layout
  // stays portrait.
  if (orientation == currentOrientation && orientationDevice == currentOrientationDevice) return;
  // Stored before the event is raised, so a listener that reads the detector sees the new
  // orientation.
  currentOrientation = orientation;
  currentOrientationDevice = orientationDevice;
  OnOrientationChanged.Raise(orientation);
}

bool OrientationDetector::TimeScaleFollowsPause() const {
  if (!AbTimeScale) return false;
  const std::optional<int> v = AbTimeScale();
  // A missing remote value or any number but 1 leaves the time scale alone.
  return v && *v == 1;
}

void OrientationDetector::AnnouncePause() {
  // Time stops before the listeners hear of the pause and starts again only after they have heard
  // of the resume, so both announcements run with the time scale at 0 when it follows the pause.
  if (TimeScaleFollowsPause()) engine()->SetTimeScale(0.0f);
  OnAppPauseResumeHandle.Raise(true);
  if (LogCrashlyticsLogs) LogCrashlyticsLogs("game_pause");
}

void OrientationDetector::AnnounceResume() {
  OnAppPauseResumeHandle.Raise(false);
  if (LogCrashlyticsLogs) LogCrashlyticsLogs("game_resume");
  if (TimeScaleFollowsPause()) engine()->SetTimeScale(1.0f);
}

void OrientationDetector::OnApplicationPause(bool paused) {
  if (paused) {
    // Losing the focus and pausing can both arrive for one interruption; the second is dropped
    // here. A resume with no pause before it is dropped as well.
    if (isPauseCalled) return;
    isPauseCalled = true;
    AnnouncePause();
  } else if (isPauseCalled) {
    isPauseCalled = false;
    AnnounceResume();
  }
}

void OrientationDetector::OnApplicationFocus(bool focused) {
  OnApplicationPause(!focused);
  // Read again so that a rotation setting changed while the app was away takes effect on return.
  if (focused && _gameOrientation == GameOrientation::AutoRotation) ReadRotationSettings(!isChromeOS);
}

void OrientationDetector::ResetStaticsForTests() {
  OnOrientationChanged.Clear();
  OnAppPauseResumeHandle.Clear();
  OnScreenShapeChanged.Clear();
  AbTimeScale = nullptr;
  LogCrashlyticsLogs = nullptr;
  IsNativePopupOpens = nullptr;
  SetMainCanvasMatch = nullptr;
  DeviceOrientationSource = nullptr;
  HasChromeOsFeature = nullptr;
  ScreenRotation::orientation = ScreenOrientation::Portrait;
  ScreenRotation::SetAllAutorotation(true);
  instance.Reset();
}

}  // namespace pel
