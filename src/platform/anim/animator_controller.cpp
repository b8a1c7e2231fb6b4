// Lookups and builders of the animator state machine.
#include "platform/anim/animator_controller.h"

namespace pel {

// Resolves names to positions in the controller's vectors and appends new entries to those
// vectors. The lookups scan from the front and give the index of the first exact match, or -1 for
// none, so of two entries sharing a name only the earlier is found. The builders check nothing: a
// transition naming a state not yet added is stored as given.
int AnimatorController::StateIndex(std::string_view state) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) return static_cast<int>(i);
  return -1;
}

int AnimatorController::ParameterIndex(std::string_view parameter) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameter) return static_cast<int>(i);
  return -1;
}

// Gives -1 only when there are no states. An unknown defaultState falls back to the first state,
// as an empty one does: with states Idle and Run, "Walk" gives 0.
int AnimatorController::DefaultStateIndex() const {
  if (states.empty()) return -1;
  const int i = defaultState.empty() ? 0 : StateIndex(defaultState);
  return i < 0 ? 0 : i;
}

AnimatorController& AnimatorController::Float(std::string n, float value) {
  parameters.push_back({std::move(n), AnimatorParameterType::Float, value, false});
  return *this;
}

AnimatorController& AnimatorController::Bool(std::string n, bool value) {
  parameters.push_back({std::move(n), AnimatorParameterType::Bool, 0.0f, value});
  return *this;
}

AnimatorController& AnimatorController::Trigger(std::string n) {
  parameters.push_back({std::move(n), AnimatorParameterType::Trigger, 0.0f, false});
  return *this;
}

AnimatorController& AnimatorController::State(std::string n, ClipPtr clip, float speed, std::string speedParameter) {
  states.push_back({std::move(n), std::move(clip), speed, std::move(speedParameter)});
  return *this;
}

AnimatorController& AnimatorController::Transition(std::string from, std::string to,
                                                   std::vector<TransitionCondition> conditions, bool hasExitTime,
                                                   float exitTime) {
  transitions.push_back({std::move(from), std::move(to), std::move(conditions), hasExitTime, exitTime, false});
  return *this;
}

AnimatorController& AnimatorController::AnyStateTransition(std::string to, std::vector<TransitionCondition> conditions,
                                                           bool canTransitionToSelf) {
  // The empty source name is what marks the transition as leaving from any state.
  transitions.push_back({"", std::move(to), std::move(conditions), false, 1.0f, canTransitionToSelf});
  return *this;
}

}  // namespace pel
