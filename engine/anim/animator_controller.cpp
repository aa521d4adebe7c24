/*
 * Builds a controller definition through chained calls and answers look-ups by name. The
 * controller's own builder calls drop the compiled form first, so the next animator to take the
 * definition compiles it afresh. Calls on a returned state or transition do not, so these must be
 * complete before an animator takes the definition. Returned references point into vectors, and a
 * later addition to the same vector may move what they refer to.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>

namespace recess {

Transition& Transition::when(const std::string& parameter) {
  conditions.push_back({parameter, ConditionMode::If, 0});
  return *this;
}
Transition& Transition::when_not(const std::string& parameter) {
  conditions.push_back({parameter, ConditionMode::IfNot, 0});
  return *this;
}
Transition& Transition::greater(const std::string& parameter, float threshold) {
  conditions.push_back({parameter, ConditionMode::Greater, threshold});
  return *this;
}
Transition& Transition::less(const std::string& parameter, float threshold) {
  conditions.push_back({parameter, ConditionMode::Less, threshold});
  return *this;
}
// The integer is kept in the float threshold shared by all conditions, which is exact up to a
// magnitude of 16,777,216.
Transition& Transition::equals(const std::string& parameter, int value) {
  conditions.push_back({parameter, ConditionMode::Equals, static_cast<float>(value)});
  return *this;
}
Transition& Transition::not_equal(const std::string& parameter, int value) {
  conditions.push_back({parameter, ConditionMode::NotEqual, static_cast<float>(value)});
  return *this;
}
// Sets the flag as well as the time, since exit_time alone has a default of 1 and does not show
// that a wait was asked for.
Transition& Transition::after(float normalized_exit_time) {
  has_exit_time = true;
  exit_time = normalized_exit_time;
  return *this;
}
Transition& Transition::fade(float seconds) {
  duration = seconds;
  return *this;
}

AnimatorState& AnimatorState::with_speed_parameter(const std::string& parameter) {
  speed_parameter = parameter;
  return *this;
}

AnimatorState& AnimatorState::add_blend_child(float threshold, ClipPtr child) {
  blend.push_back({threshold, std::move(child)});
  // Sorted on each addition, so children may be added in any order: thresholds 0, 6, 2 end up as
  // 0, 2, 6. The stable sort keeps children with equal thresholds in the order they were added.
  std::stable_sort(blend.begin(), blend.end(),
                   [](const BlendChild& a, const BlendChild& b) { return a.threshold < b.threshold; });
  return *this;
}

Transition& AnimatorState::add_transition(const std::string& destination) {
  transitions.push_back(Transition{});
  transitions.back().destination = destination;
  return transitions.back();
}

// A single clip decides alone, even if blend children exist. For a blend, one looping child is
// enough; children without a clip are skipped, and a state with nothing to play does not loop.
bool AnimatorState::loops() const {
  if (clip) return clip->loop;
  for (const BlendChild& b : blend)
    if (b.clip && b.clip->loop) return true;
  return false;
}

AnimatorController& AnimatorController::add_float(const std::string& parameter, float value) {
  changed();
  // The values after the type are the float, int and bool defaults, in the order of the struct's
  // fields; only the one matching the type is given here.
  parameters.push_back({parameter, ParameterType::Float, value, 0, false});
  return *this;
}
AnimatorController& AnimatorController::add_int(const std::string& parameter, int value) {
  changed();
  parameters.push_back({parameter, ParameterType::Int, 0, value, false});
  return *this;
}
AnimatorController& AnimatorController::add_bool(const std::string& parameter, bool value) {
  changed();
  parameters.push_back({parameter, ParameterType::Bool, 0, 0, value});
  return *this;
}
AnimatorController& AnimatorController::add_trigger(const std::string& parameter) {
  changed();
  parameters.push_back({parameter, ParameterType::Trigger, 0, 0, false});
  return *this;
}

AnimatorState& AnimatorController::add_state(const std::string& state, ClipPtr clip) {
  changed();
  states.push_back(AnimatorState{});
  states.back().name = state;
  states.back().clip = std::move(clip);
  return states.back();
}

// Only the source is looked up; the destination is stored as a name, so it may be added later. A
// source created here takes the next index, and as the very first state it becomes the default
// when none is named.
Transition& AnimatorController::add_transition(const std::string& from, const std::string& to) {
  changed();
  for (AnimatorState& s : states)
    if (s.name == from) return s.add_transition(to);
  // A transition from a state that does not exist yet: make the state, so the definition can be
  // written in any order; it plays nothing until it is given a clip.
  return add_state(from).add_transition(to);
}

Transition& AnimatorController::add_any_state_transition(const std::string& to) {
  changed();
  any_state_transitions.push_back(Transition{});
  any_state_transitions.back().destination = to;
  return any_state_transitions.back();
}

// With duplicate names the first one added is found.
int AnimatorController::state_index(const std::string& state) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) return static_cast<int>(i);
  return -1;
}

const AnimatorParameter* AnimatorController::find_parameter(const std::string& parameter) const {
  for (const AnimatorParameter& p : parameters)
    if (p.name == parameter) return &p;
  return nullptr;
}

// Gives -1 only for a definition without states. With states idle and run, a default of "run"
// gives 1, while an empty or unknown name gives 0.
int AnimatorController::default_state_index() const {
  if (states.empty()) return -1;
  const int i = default_state.empty() ? 0 : state_index(default_state);
  return i < 0 ? 0 : i;
}

}  // namespace recess
