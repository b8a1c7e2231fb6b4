// The animator: plays a state machine (animator_controller.h) on its object in the animator stage (6),
// on scaled time, only while enabled on an active object. Parameters are set by code (SetTrigger keeps
// a trigger until a transition uses it); Play jumps to a state. The state entered (at the start, by a
// transition or by Play) shows its frame 0 in that frame's stage; later frames advance by the scaled
// delta times the animator's and the state's speed. At most one transition per frame. Reactivating the
// object restarts from the default state's frame 0 with the parameters back at their defaults; disabling
// and enabling only the animator pauses and resumes it. Animation events call a named method on the
// animator's object (components implementing AnimationEventReceiver), in clip order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_controller.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace pel {

// Implemented by components that take animation events: return true when `function` names one of the
// component's methods (and it ran). Every such active, enabled component on the animator's object is
// asked; an event nobody takes is logged once.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual bool OnAnimationEvent(std::string_view function) = 0;
};

class Animator final : public ComponentT<Animator> {
 public:
  Animator() = default;
  // A copy takes the controller, speed and enabled flag and starts afresh.
  Animator(const Animator& other);

  ControllerPtr controller;
  float speed = 1.0f;  // below 0 counts as 0

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetTrigger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  // Enters the state now; the next animator stage shows it at that normalized time (and fires the
  // events at that time). An unknown state is logged and ignored.
  void Play(std::string_view state, float normalizedTime = 0.0f);

  // "" before the first animator stage or without a controller.
  std::string currentStateName() const;
  bool IsInState(std::string_view state) const { return currentStateName() == state; }
  double stateTime() const { return time_; }  // seconds since the state was entered (scaled, sped)
  double normalizedTime() const;             // stateTime / clip length (grows past 1 when looping)

  // Times within this of each other count as equal, so a key at 0.25 s is reached in the frame whose
  // clock reads 0.25 s although the sum of frame deltas rounds a little below it.
  static constexpr double kTimeTolerance = 1e-6;

  // One animator stage of `dt` scaled seconds (the anim system calls this).
  void Advance(double dt);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Binding {
    Handle<GameObject> object;
    Handle<Component> component;  // the graphic, group, image or rect transform written
    bool resolved = false;
  };
  void EnsureParameters();
  void ResetParameters();
  void Enter(int state, double time);
  float StateSpeed() const;
  const AnimationClip* clip() const;
  void ApplyPose();
  // Fires the events in (from, to] (or [from, to] when includeFrom); false when the animator stopped
  // being able to go on (dead, inactive, or its state changed).
  bool FireEvents(double from, double to, bool includeFrom);
  bool TryTransition();
  bool ConditionsHold(const AnimatorTransition& t) const;

  const AnimatorController* paramsFor_ = nullptr;  // the controller the values below belong to
  std::vector<float> floats_;                     // one per parameter (bools and triggers as 0/1)
  int state_ = -1;
  double time_ = 0.0;
  bool fresh_ = true;  // entered and not yet shown
  bool restart_ = false;
  std::uint64_t entries_ = 0;  // counts state entries, so code can tell when a callback changed it
  const AnimationClip* boundClip_ = nullptr;
  std::vector<Binding> bindings_;
  std::vector<std::string> unhandledLogged_;
};

}  // namespace pel
