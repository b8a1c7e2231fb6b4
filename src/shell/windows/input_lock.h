// An open-ended closing of the input gate held by one owner: a routine's frame (a local) or a component
// (a member). Taking it closes the gate without a time limit; releasing it, or the guard's end (the
// routine stopped or finished, its owner disabled or destroyed), opens the gate once. A copy never holds
// the lock, so components that carry one can still be copied with their window.
#pragma once
#include <utility>

#include "shell/windows/input_controller.h"

namespace pel {

class InputLock {
 public:
  InputLock() = default;
  // Takes the lock at once (DisableInput with `pinOrientation`).
  explicit InputLock(bool pinOrientation) { Take(pinOrientation); }
  InputLock(const InputLock&) {}
  InputLock& operator=(const InputLock&) = delete;
  InputLock(InputLock&& other) noexcept
      : held_(std::exchange(other.held_, false)), pinOrientation_(other.pinOrientation_) {}
  ~InputLock() { Release(); }

  void Take(bool pinOrientation) {
    InputController::DisableInput(pinOrientation);
    held_ = true;
    pinOrientation_ = pinOrientation;
  }
  // Opens the gate (EnableInput, releasing the orientation when it was pinned) when held; else nothing.
  void Release() {
    if (!held_) return;
    held_ = false;
    InputController::EnableInput(pinOrientation_);
  }
  // Gives the lock up without opening the gate (the gate is handed to another owner or opened already).
  void Drop() { held_ = false; }
  bool held() const { return held_; }

 private:
  bool held_ = false;
  bool pinOrientation_ = true;
};

}  // namespace pel
