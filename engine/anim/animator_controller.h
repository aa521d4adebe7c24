// AnimatorController: the shared definition of a character's state machine. Named parameters
// (float, int, bool, trigger) with defaults; states that play one clip or a 1D blend of clips
// along a float parameter, at a speed optionally multiplied by a float parameter; transitions
// from one state or from any state, on conditions and/or an exit time, with an optional
// crossfade. Many animators share one definition; the definition holds no run-time state, only
// its compiled form (compiled_controller.h), made once for all of them: finish a definition
// before an animator takes it.
// Depends on: anim/animation_clip. Limits: one layer, 1D blends only, no sub-machines.
#pragma once

#include "engine/anim/animation_clip.h"

#include <memory>
#include <string>
#include <vector>

namespace recess {

class CompiledController;

enum class ParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::Float;
  float default_float = 0;
  int default_int = 0;
  bool default_bool = false;
};

// Bool and trigger parameters use If / IfNot; floats Greater / Less; ints all four comparisons.
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct Condition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct Transition {
  std::string destination;
  std::vector<Condition> conditions;
  // When set, the transition waits until the source state's normalized time reaches exit_time
  // (for a looping state and exit_time below 1: until it passes that fraction of a loop).
  bool has_exit_time = false;
  float exit_time = 1;
  float duration = 0;  // crossfade, seconds of the destination's playback
  // Any-state transitions only: whether it may restart the state that is already playing.
  bool can_transition_to_self = false;

  Transition& when(const std::string& parameter);      // bool true, or trigger set
  Transition& when_not(const std::string& parameter);  // bool false
  Transition& greater(const std::string& parameter, float threshold);
  Transition& less(const std::string& parameter, float threshold);
  Transition& equals(const std::string& parameter, int value);
  Transition& not_equal(const std::string& parameter, int value);
  Transition& after(float normalized_exit_time);
  Transition& fade(float seconds);
};

struct BlendChild {
  float threshold = 0;
  ClipPtr clip;
};

struct AnimatorState {
  std::string name;
  ClipPtr clip;                      // a single clip, or
  std::string blend_parameter;       // a 1D blend of `blend` along this float parameter
  std::vector<BlendChild> blend;     // sorted by threshold
  float speed = 1;
  std::string speed_parameter;       // float parameter multiplying `speed`; empty for none
  std::vector<Transition> transitions;

  AnimatorState& with_speed_parameter(const std::string& parameter);
  AnimatorState& add_blend_child(float threshold, ClipPtr child);
  Transition& add_transition(const std::string& destination);
  bool loops() const;
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<Transition> any_state_transitions;  // tried before the current state's own
  std::string default_state;                      // empty: the first state

  AnimatorController& add_float(const std::string& parameter, float value = 0);
  AnimatorController& add_int(const std::string& parameter, int value = 0);
  AnimatorController& add_bool(const std::string& parameter, bool value = false);
  AnimatorController& add_trigger(const std::string& parameter);

  // References into `states` stay valid only until the next add_state.
  AnimatorState& add_state(const std::string& state, ClipPtr clip = nullptr);
  Transition& add_transition(const std::string& from, const std::string& to);
  Transition& add_any_state_transition(const std::string& to);

  int state_index(const std::string& state) const;  // -1 if there is none
  const AnimatorParameter* find_parameter(const std::string& parameter) const;
  int default_state_index() const;

 private:
  friend class CompiledController;
  // The compiled form, made when the first animator takes the definition and dropped by the
  // builder calls above; a copy of the definition starts without one.
  struct CompiledCache {
    CompiledCache() = default;
    CompiledCache(const CompiledCache&) {}
    CompiledCache& operator=(const CompiledCache&) { return *this; }
    std::shared_ptr<const CompiledController> compiled;
  };
  void changed() { cache_.compiled.reset(); }
  mutable CompiledCache cache_;
};

using ControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace recess
