// Canvas scaling per orientation and aspect.
#include "shell/orientation/orientation_changed_trigger.h"

#include "platform/engine/engine.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/canvas.h"
#include "shell/windows/stack_manager.h"

namespace pel {
namespace {

// Turns the detector's two events into canvas settings. Enabling subscribes and takes the aspect,
// starting applies the scaling for the current orientation, and later events repeat those steps.
// The aspect has to be taken before the scaling, which reads it and may overwrite the match set
// along with it.
CanvasScaler* StackCanvasScaler() {
  StackManager* stack = StackManager::instance.Get();
  GameObject* canvas = stack ? stack->UICanvas.Get() : nullptr;
  return canvas ? canvas->GetComponent<CanvasScaler>() : nullptr;
}

}  // namespace

void OrientationChangedTrigger::Awake() {
  if (!instance.Get()) instance = this;
}

void OrientationChangedTrigger::OnEnable() {
  subscription_ = OrientationDetector::OnOrientationChanged.Subscribe(this, [this](ScreenOrientation o) { OnOrientationChanged(o); });
  shapeSubscription_ = OrientationDetector::OnScreenShapeChanged.Subscribe(this, [this] { OnScreenShapeChanged(); });
  // Done here so that the aspect is known by the time Start chooses a match from it.
  TakeScreenShape();
}

void OrientationChangedTrigger::TakeScreenShape() {
  screenAspectRatio = OrientationDetector::AspectRatio(engine()->screenWidth(), engine()->screenHeight());
  if (CanvasScaler* scaler = gameObject()->GetComponent<CanvasScaler>())
    scaler->matchWidthOrHeight = screenAspectRatio > 1.8f ? 0.0f : 1.0f;
}

void OrientationChangedTrigger::OnScreenShapeChanged() {
  TakeScreenShape();
  const OrientationDetector* d = OrientationDetector::instance.Get();
  // The detector raises the shape event before its orientation check, so this may still be the old
  // orientation; if it changed, the orientation event follows and scales again.
  ApplyScaling(d ? d->currentOrientation : ScreenOrientation::Portrait);
}

void OrientationChangedTrigger::Start() {
  if (SettingsStore* store = engine()->settingsStore())
    if (store->HasKey("isDailyChallangeOpened")) store->DeleteKey("isDailyChallangeOpened");
  const OrientationDetector* d = OrientationDetector::instance.Get();
  // Goes through the event's handler, so the level window's hook also gets the starting
  // orientation when it is set.
  OnOrientationChanged(d ? d->currentOrientation : ScreenOrientation::Portrait);
}

void OrientationChangedTrigger::OnDisable() {
  OrientationDetector::OnOrientationChanged.Unsubscribe(subscription_);
  OrientationDetector::OnScreenShapeChanged.Unsubscribe(shapeSubscription_);
}

void OrientationChangedTrigger::OnOrientationChanged(ScreenOrientation o) {
  ApplyScaling(o);
  if (GameplayOnOrientationChanged) GameplayOnOrientationChanged(o);
}

void OrientationChangedTrigger::ApplyScaling(ScreenOrientation o) {
  const OrientationDetector* d = OrientationDetector::instance.Get();
  const GameOrientation mode = d ? d->gameOrientation() : GameOrientation::Portrait;
  const bool extraTall = d && d->isExtraTallResolutionDetected;
  CanvasScaler* own = gameObject()->GetComponent<CanvasScaler>();
  // Pairs that fit no branch, such as landscape left in portrait mode, change nothing here and
  // keep the match last set.
  if (o == ScreenOrientation::LandscapeLeft && mode == GameOrientation::Landscape) {
    if (CanvasScaler* stack = StackCanvasScaler()) stack->referenceResolution = Vec2{1136, 640};
    if (own) own->matchWidthOrHeight = 1.0f;
  } else if (o == ScreenOrientation::LandscapeLeft && mode == GameOrientation::AutoRotation) {
    // With the detector's flag in step, 2340 x 1080 (2.17) gives 0.77, 1024 x 768 (1.33) gives
    // 0.79 and 1136 x 640 (1.775) gives 0.7.
    if (own) own->matchWidthOrHeight = extraTall ? 0.77f : (screenAspectRatio < 1.4f ? 0.79f : 0.7f);
  } else if (o != ScreenOrientation::LandscapeLeft &&
             (mode == GameOrientation::Portrait || mode == GameOrientation::AutoRotation)) {
    if (CanvasScaler* stack = StackCanvasScaler()) stack->referenceResolution = Vec2{640, 1136};
    if (own) own->matchWidthOrHeight = extraTall ? 0.0f : 1.0f;
  }
}

}  // namespace pel
