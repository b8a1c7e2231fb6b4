// The global input gate every button handler consults, and the one entry of the back key. The gate
// closes for a real-time duration after an accepted tap (a new closing replaces the previous one),
// stays closed while the cloud-sync loading overlay is up, and pins the screen orientation while a
// timed closing lasts. Not responsible for what the back key closes (StackManager does that).
#pragma once
#include <functional>

#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "state/core/singleton.h"

namespace pel {

class InputController : public Singleton<InputController> {
 public:
  // The timed part of the gate.
  static inline bool _canInput = true;
  // Set by the loading overlay of a cloud sync; while true the gate is closed whatever _canInput says.
  static inline bool isLoading = false;
  // Set while the start-up loading screen is shown: the back key does nothing until it is gone (the
  // windows it would act on are still hidden behind it).
  static inline bool isLoadingScreenShown = false;
  // Raised with false by the back key; the window stack's OnBackButtonPressed listens.
  static inline Event<bool> OnBackButtonPressedEvent;
  // The top window found at the last accepted back key.
  static inline Handle<GameObject> peekObj;

  // True exactly when not loading and the timed gate is open.
  static bool canInput() { return !isLoading && _canInput; }

  // Closes the gate for `delay` seconds of real time, replacing any pending reopening, and pins the
  // orientation until it reopens. A delay of 0 closes and reopens within the call.
  static void DisableInputForDelay(float delay);
  // Closes the gate until EnableInput (or the end of a later timed closing); cancels a pending
  // reopening; with true pins the orientation.
  static void DisableInput(bool isUpdateOrientation);
  // Opens the gate at once and cancels a pending reopening; with true releases the orientation.
  static void EnableInput(bool isUpdateOrientation);

  // Orientation pinning and release. Unset: the orientation detector's LockOrientation(false) and
  // UnlockOrientation(false) when a detector exists, else nothing.
  static inline std::function<void()> lockOrientation;
  static inline std::function<void()> unlockOrientation;

  // Gate open, not loading, no reopening pending, no pinning hooks: the state of a fresh process.
  static void ResetState();

  // The reopening routine: records the end time (real time now + delay) and checks once per frame,
  // first at once; on the first check at or past the end time it opens the gate and releases the
  // orientation.
  Routine EnableInputAfterDelay(float delay);

  void Update() override;  // polls the back key

 private:
  static void StopPending();
  static inline RoutineHandle pending_;
  static inline Handle<InputController> pendingOwner_;
};

}  // namespace pel
