// The state machine an animator plays: parameters (floats, bools, triggers), states (a clip, a speed and
// an optional float parameter multiplying it) and transitions (from a state or from any state, on
// conditions over the parameters and optionally once the state's normalized time reaches an exit time).
// Transitions are instant (no blending). Data built in code, shared read-only between animators.
// Not responsible for playing (animator.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"

namespace pel {

enum class AnimatorParameterType { Float, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  bool defaultBool = false;
};

enum class ConditionMode {
  If,       // a bool is true, or a trigger is set (and is consumed when the transition fires)
  IfNot,    // a bool is false
  Greater,  // a float is above the threshold
  Less,     // a float is below the threshold
};

struct TransitionCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  std::string from;  // "" = from any state
  std::string to;
  std::vector<TransitionCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalized time of the source state (1 = the end of its first play)
  bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorState {
  std::string name;
  ClipPtr clip;  // null: an empty state
  float speed = 1.0f;
  std::string speedParameter;  // a float parameter multiplying the speed ("" = none)
};

class AnimatorController {
 public:
  explicit AnimatorController(std::string name = "") : name(std::move(name)) {}

  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // any-state ones are tried before the state's own
  std::string defaultState;  // "" = the first state

  int StateIndex(std::string_view state) const;
  int ParameterIndex(std::string_view parameter) const;
  int DefaultStateIndex() const;

  // --- Builders (return *this to chain).
  AnimatorController& Float(std::string name, float value = 0.0f);
  AnimatorController& Bool(std::string name, bool value = false);
  AnimatorController& Trigger(std::string name);
  AnimatorController& State(std::string name, ClipPtr clip, float speed = 1.0f, std::string speedParameter = "");
  AnimatorController& Transition(std::string from, std::string to, std::vector<TransitionCondition> conditions,
                                 bool hasExitTime = false, float exitTime = 1.0f);
  AnimatorController& AnyStateTransition(std::string to, std::vector<TransitionCondition> conditions,
                                         bool canTransitionToSelf = false);
};
using ControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace pel
