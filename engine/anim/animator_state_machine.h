// AnimatorStateMachine: where one animator stands in its compiled controller. It takes the first
// transition whose conditions hold (any-state ones first, then the current state's), consuming
// the triggers it tested; advances the current state (and the one it fades from) by the
// playback speed; picks the clips of a state's blend; lists the events a pass crossed; and gives
// the root velocity of a state.
// While every transition of a state failed and none of the parameters they read has been
// written since, they fail again: the test is skipped (unless one waits for an exit time).
// Depends on: anim/compiled_controller, anim/animator_parameters. Limits: one layer; playback
// speeds below 0 count as 0.
#pragma once

#include "engine/anim/animator_parameters.h"
#include "engine/anim/compiled_controller.h"
#include "engine/core/math.h"

#include <string>
#include <vector>

namespace recess {

class AnimatorStateMachine {
 public:
  struct Playback {
    int state = -1;
    double normalized = 0;
    double previous = 0;
    bool fresh = true;  // nothing played yet: events at time 0 still lie ahead
  };
  // The clips a state plays for its blend value, and the weight of b.
  struct Blend {
    const AnimationClip* a = nullptr;
    const AnimationClip* b = nullptr;
    float w = 0;
  };

  // At the controller's default state, time 0; a null controller plays nothing.
  void reset(const CompiledController* controller);
  bool playing() const { return controller_ && current_.state >= 0 && !controller_->states().empty(); }

  // Jumps to a state at a normalized time, or fades into it over `fade` seconds.
  void play(int state, float normalized_time);
  void enter(int state, float fade);

  // Returns whether a transition was taken.
  bool try_transitions(AnimatorParameters& params);
  // Advances the fade and the state faded from, then the current state's times, and returns
  // the current state's blend as it stood before: the one whose events the caller raises
  // (then calling played()).
  Blend advance(float dt, float speed, const AnimatorParameters& params);
  void played() { current_.fresh = false; }
  // The names of the events the current state's last advance crossed, in order, once per pass.
  void due_events(const Blend& b, std::vector<const std::string*>& out) const;

  Blend blend_of(const Playback& p, const AnimatorParameters& params) const;
  Vec3 root_velocity(const Playback& p, const Blend& b, float speed,
                     const AnimatorParameters& params) const;
  // The fade's weight of the current state, and ends the fade once it is complete.
  float fade_weight_and_settle();

  const Playback& current() const { return current_; }
  const Playback& previous() const { return previous_; }
  bool fading() const { return fade_duration_ > 0; }
  const CompiledController* controller() const { return controller_; }

 private:
  Blend advance(Playback& p, float dt, float speed, const AnimatorParameters& params);
  float state_speed(const CompiledController::State& s, float speed,
                    const AnimatorParameters& params) const;
  float blend_value(const CompiledController::State& s, const AnimatorParameters& params) const;
  static Blend pick(const CompiledController::State& s, float value);
  bool conditions_hold(const CompiledController::Transition& t, const AnimatorParameters& params) const;
  void consume_triggers(const CompiledController::Transition& t, AnimatorParameters& params);

  const CompiledController* controller_ = nullptr;
  Playback current_;
  Playback previous_;
  float fade_duration_ = 0;
  float fade_elapsed_ = 0;
  bool transitions_failed_ = false;
  int failed_state_ = -1;
};

}  // namespace recess
