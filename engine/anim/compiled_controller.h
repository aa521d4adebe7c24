// CompiledController: an AnimatorController turned into index tables, once per definition, and
// shared by every animator that plays it. Parameters become slots, state names in transitions
// become state numbers, condition parameters become slots (-1: no such parameter), and each
// state knows the parameters its transitions read. Nothing in it changes after compile() but
// the clips' pose tables, each sampled the first time a figure plays the clip.
// Depends on: anim/animator_controller. Limits: a definition edited after it was compiled is not
// seen by the compiled form (the controller's own builder calls start a new one).
#pragma once

#include "engine/anim/animator_controller.h"
#include "engine/anim/pose_table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace recess {

class CompiledController {
 public:
  // A parameter compiles to itself; its slot is its index in parameters().
  using Parameter = AnimatorParameter;
  struct Condition {
    int slot = -1;  // -1: the parameter does not exist, and the condition never holds
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
  };
  struct Transition {
    int destination = -1;  // -1: no such state, and the transition is never taken
    bool has_exit_time = false;
    float exit_time = 1;
    float duration = 0;
    bool can_transition_to_self = false;
    std::uint32_t first_condition = 0, condition_count = 0;
  };
  struct BlendChild {
    float threshold = 0;
    const AnimationClip* clip = nullptr;
  };
  struct State {
    std::string name;
    const AnimationClip* clip = nullptr;
    std::vector<BlendChild> blend;
    bool loops = false;
    float speed = 1;
    bool has_blend_parameter = false, has_speed_parameter = false;
    std::string blend_parameter;  // for the warning when it is missing
    int blend_slot = -1, speed_slot = -1;          // -1: missing or not a float
    std::uint32_t first_transition = 0, transition_count = 0;
    // A bit per parameter slot its transitions and the any-state ones read (all bits once a
    // slot lies past 63), and whether any of them waits for an exit time.
    std::uint64_t reads = 0;
    bool timed = false;
  };

  // Compiles on first use and keeps the result in the definition.
  static std::shared_ptr<const CompiledController> of(const AnimatorController& definition);
  static std::shared_ptr<const CompiledController> compile(const AnimatorController& definition);

  const std::vector<Parameter>& parameters() const { return parameters_; }
  int slot(std::string_view parameter) const;  // -1 if there is none
  const std::vector<State>& states() const { return states_; }
  int state_index(std::string_view name) const;  // the first state of that name; -1 if none
  const State& state(int i) const { return states_[static_cast<std::size_t>(i)]; }
  const Transition* any_begin() const { return transitions_.data(); }
  const Transition* any_end() const { return transitions_.data() + any_count_; }
  const Transition* transitions_begin(const State& s) const {
    return transitions_.data() + s.first_transition;
  }
  const Transition* transitions_end(const State& s) const {
    return transitions_begin(s) + s.transition_count;
  }
  const Condition* conditions(const Transition& t) const {
    return conditions_.data() + t.first_condition;
  }
  int default_state() const { return default_state_; }
  // The clip's pose sampled into a table, made on first use; null for a clip the definition does
  // not hold or one without a pose function.
  const PoseTable* table(const AnimationClip* clip) const;

 private:
  std::vector<Parameter> parameters_;
  std::vector<State> states_;
  std::vector<Transition> transitions_;  // the any-state ones first, then each state's in order
  std::vector<Condition> conditions_;
  std::vector<ClipPtr> clips_;  // keeps the clips the tables point at alive
  mutable std::vector<std::unique_ptr<const PoseTable>> tables_;  // one per clip in clips_
  std::size_t any_count_ = 0;
  int default_state_ = -1;
};

}  // namespace recess
