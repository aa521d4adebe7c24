// Animator: the component that plays a shared AnimatorController on its object, through the
// controller's compiled form; its parameters, state machine and pose blender are parts of their
// own (animator_parameters.h, animator_state_machine.h, pose_blender.h).
// Each frame (its own per-frame hook, scaled time) it
//   1. takes the first transition whose conditions hold (any-state ones first, then the current
//      state's), consuming the triggers it tested;
//   2. advances the current state by dt x speed x the state's speed (x its speed parameter);
//   3. raises the events whose clip time was crossed, once per pass (a looping clip raises them
//      again on its next loop), by calling on_animation_event(name) on every enabled component
//      of its object;
//   4. computes root motion, the clip's velocity x dt x playback speed turned into world space,
//      exposes it as delta_position() and calls on_animator_move() on the object's components;
//      when none of them handles it, moves the transform itself (if apply_root_motion);
//   5. poses the figure: each named part below the object is set to its rest pose plus the
//      clip's offsets, so figures animate in headless runs too.
// Depends on: anim/*, scene. Limits: one layer; during a crossfade only the
// destination state raises events; playback speeds below 0 count as 0.
#pragma once

#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_parameters.h"
#include "engine/anim/animator_state_machine.h"
#include "engine/anim/compiled_controller.h"
#include "engine/anim/pose_blender.h"
#include "engine/scene/component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace recess {

class Animator : public Component {
 public:
  float speed = 1;
  bool apply_root_motion = true;
  // Poses from the clips' tables sampled at 240 Hz, blended by a close fit of the spherical
  // blend: parts land within a few hundredths of a degree and about a millimetre of the exact
  // pose (less where the clips change smoothly), for a fraction of the cost. For crowds: parts that game rules read (a card
  // held in a hand, a collider on a limb) want the exact pose, which is the default.
  bool sample_poses = false;

  // Sets the definition and starts over: parameters at their defaults, the default state at 0.
  void set_controller(ControllerPtr controller);
  const ControllerPtr& controller() const { return controller_; }

  void set_float(std::string_view name, float value);
  // Moves the float towards `target` as a critically damped spring that takes about damp_time
  // seconds to settle, over a frame of dt seconds; a damp time of 0 or less sets it.
  void set_float(std::string_view name, float target, float damp_time, float dt);
  float get_float(std::string_view name) const;
  void set_integer(std::string_view name, int value);
  int get_integer(std::string_view name) const;
  void set_bool(std::string_view name, bool value);
  bool get_bool(std::string_view name) const;
  // A trigger stays set until a transition consumes it or it is reset.
  void set_trigger(std::string_view name);
  void reset_trigger(std::string_view name);
  bool get_trigger(std::string_view name) const;
  bool has_parameter(std::string_view name) const;
  // The same through a reference that remembers its slot, for parameters written every frame.
  void set_float(ParameterRef& parameter, float value);
  void set_float(ParameterRef& parameter, float target, float damp_time, float dt);
  float get_float(ParameterRef& parameter);
  void set_bool(ParameterRef& parameter, bool value);

  // Jumps to a state at a normalized time, or fades into it over `duration` seconds.
  void play(const std::string& state, float normalized_time = 0);
  void cross_fade(const std::string& state, float duration);

  std::string current_state() const;
  bool is_in_state(const std::string& state) const { return current_state() == state; }
  // Normalized time of the current state, counting loops (1.5 is halfway through the second).
  float normalized_time() const { return static_cast<float>(machine_.current().normalized); }
  bool in_transition() const { return machine_.fading(); }
  // World-space displacement of the root for the current frame.
  Vec3 delta_position() const { return delta_position_; }

  void update() override;

 private:
  void warn_parameter(std::string_view name) const;
  AnimatorParameters::Value* write(std::string_view name, ParameterType type);
  const AnimatorParameters::Value* read(std::string_view name, ParameterType type) const;
  int slot_of(ParameterRef& parameter) const;
  AnimatorParameters::Value* write(ParameterRef& parameter, ParameterType type);
  // Returns false if a handler destroyed the animator.
  bool raise_events(const AnimatorStateMachine::Blend& b);
  void deliver_root_motion();

  ControllerPtr controller_;
  std::shared_ptr<const CompiledController> compiled_;
  AnimatorParameters params_;
  AnimatorStateMachine machine_;
  PoseBlender pose_;
  Vec3 delta_position_{0, 0, 0};
  std::vector<const std::string*> due_;  // the events of this frame, kept for its buffer
};

}  // namespace recess
