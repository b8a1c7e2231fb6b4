// The input gate and the back key (input_controller.h).
#include "shell/windows/input_controller.h"

#include "platform/base/time.h"
#include "platform/engine/engine.h"
#include "shell/orientation/orientation_detector.h"
#include "shell/windows/stack_manager.h"

namespace pel {
namespace {
// Through the installed hooks, else through the orientation detector when one exists.
void PinOrientation() {
  if (InputController::lockOrientation) {
    InputController::lockOrientation();
  } else if (OrientationDetector* d = OrientationDetector::instance.Get()) {
    d->LockOrientation(false);
  }
}
void ReleaseOrientation() {
  if (InputController::unlockOrientation) {
    InputController::unlockOrientation();
  } else if (OrientationDetector* d = OrientationDetector::instance.Get()) {
    d->UnlockOrientation(false);
  }
}
}  // namespace

void InputController::StopPending() {
  // The routine's owner dies with its engine; a handle into a gone engine is never touched.
  if (pendingOwner_.Get() != nullptr && pending_.IsRunning()) pending_.Stop();
  pending_ = RoutineHandle();
  pendingOwner_.Reset();
}

void InputController::DisableInputForDelay(float delay) {
  StopPending();
  _canInput = false;
  PinOrientation();
  InputController* self = Instance();
  if (self == nullptr) return;  // no engine: the gate stays closed until EnableInput
  pendingOwner_ = self;
  pending_ = self->StartRoutine("EnableInputAfterDelay", self->EnableInputAfterDelay(delay));
}

void InputController::DisableInput(bool isUpdateOrientation) {
  StopPending();
  _canInput = false;
  if (isUpdateOrientation) PinOrientation();
}

void InputController::EnableInput(bool isUpdateOrientation) {
  StopPending();
  _canInput = true;
  if (isUpdateOrientation) ReleaseOrientation();
}

void InputController::ResetState() {
  StopPending();
  _canInput = true;
  isLoading = false;
  isLoadingScreenShown = false;
  peekObj.Reset();
  lockOrientation = nullptr;
  unlockOrientation = nullptr;
}

Routine InputController::EnableInputAfterDelay(float delay) {
  Engine* e = engine();
  const Micros end = e->unscaledTime() + SecondsToMicros(delay);
  while (e->unscaledTime() < end) co_await WaitNextFrame{};
  _canInput = true;
  ReleaseOrientation();
}

void InputController::Update() {
  if (!engine()->backPressedThisFrame() || !canInput() || isLoadingScreenShown) return;
  StackManager* stack = StackManager::Instance();
  GameObject* top = stack ? stack->PeekScreen() : nullptr;
  peekObj = top;
  if (top == nullptr) return;
  if (top->name() == "MainMenu") {
    stack->SpawnUIScreen("QuitGamePopup", false, true);
  } else if (top->name() == "GDPRPopup") {
    // the consent question cannot be left with the back key
  } else if (OnBackButtonPressedEvent.HasListeners() && !isLoading) {
    OnBackButtonPressedEvent.Raise(false);
  }
}

}  // namespace pel
