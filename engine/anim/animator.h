// Animator: the component that plays a shared AnimatorController on its object.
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
//      clip's offsets, so figures animate in headless runs too. Part names are looked up once
//      (per controller); while the clips' times, the blend weights and the parts' transforms
//      stand still (an idle crowd, a fallen runner), or move by less than shows (a runner whose
//      playback speed decays towards 0), the pose is neither sampled nor written.
// Depends on: anim/animator_controller, scene. Limits: one layer; during a crossfade only the
// destination state raises events; playback speeds below 0 count as 0.
#pragma once

#include "engine/anim/animator_controller.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace recess {

class Animator : public Component {
 public:
  float speed = 1;
  bool apply_root_motion = true;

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

  // Jumps to a state at a normalized time, or fades into it over `duration` seconds.
  void play(const std::string& state, float normalized_time = 0);
  void cross_fade(const std::string& state, float duration);

  std::string current_state() const;
  bool is_in_state(const std::string& state) const { return current_state() == state; }
  // Normalized time of the current state, counting loops (1.5 is halfway through the second).
  float normalized_time() const { return static_cast<float>(current_.normalized); }
  bool in_transition() const { return fade_duration_ > 0; }
  // World-space displacement of the root for the current frame.
  Vec3 delta_position() const { return delta_position_; }

  void update() override;

 private:
  struct Param {
    ParameterType type = ParameterType::Float;
    float f = 0;
    int i = 0;
    bool b = false;
    float velocity = 0;  // of the damped float writes
  };
  struct Playback {
    int state = -1;
    double normalized = 0;
    double previous = 0;
    bool fresh = true;  // nothing played yet: events at time 0 still lie ahead
  };
  struct NamedParam {
    std::string name;
    Param value;
  };
  // The samples a frame's pose is made of: the current state's clip (a) and blend partner (b),
  // and the same for the state it fades from.
  enum Sample { kCurrentA, kCurrentB, kPreviousA, kPreviousB, kSamples };
  struct PartSlot {
    std::string name;
    Ref<GameObject> object;  // empty when no part has the name
    Vec3 rest_position{0, 0, 0};
    Quat rest_rotation{1, 0, 0, 0};
    std::array<Vec3, kSamples> offset{};
    std::array<Vec3, kSamples> rotation{};  // Euler degrees
    // Each sample's rotation as last turned into a quaternion: many parts hold a turn for
    // stretches of a clip, or hold it still in one clip of a blend.
    std::array<Vec3, kSamples> turned_from{};
    std::array<Quat, kSamples> turned{Quat{1, 0, 0, 0}, Quat{1, 0, 0, 0}, Quat{1, 0, 0, 0},
                                      Quat{1, 0, 0, 0}};
    // What this animator last wrote, and the transform's revision right after: a part is
    // written again only when its pose changed or someone else moved it.
    Vec3 written_position{0, 0, 0};
    Quat written_rotation{1, 0, 0, 0};
    std::uint32_t written_revision = 0;
    bool written = false;
  };
  // Everything a frame's pose depends on; an equal key means an equal pose.
  struct PoseKey {
    std::array<const AnimationClip*, kSamples> clip{};
    std::array<float, kSamples> time{};
    float current_weight = 0, previous_weight = 0, fade_weight = 1;
    bool fading = false;
    friend bool operator==(const PoseKey&, const PoseKey&) = default;
  };

  Param* param(std::string_view name, ParameterType type);
  const Param* param(std::string_view name, ParameterType type) const;
  const Param* find_param(std::string_view name) const;
  int param_slot(std::string_view name) const;  // -1 if there is none
  void warn_parameter(std::string_view name) const;
  // A state's blend or speed parameter as a float, through the slots resolved with the
  // conditions. A missing or mistyped one reads as `fallback`, with a warning if `warn`.
  float state_float(const std::string& name, const std::vector<int>& slots, int state,
                    float fallback, bool warn) const;
  // `params` holds the parameter slot of each of t's conditions (-1: none), or is null when the
  // controller changed since it was set and the names have to be looked up.
  bool conditions_hold(const Transition& t, const Playback& from, const int* params) const;
  void resolve_conditions();
  const int* resolved(std::size_t transition, const Transition& t) const;
  void consume_triggers(const Transition& t);
  bool try_transitions();
  void enter(int state, float fade);
  float state_speed(const AnimatorState& s, int state) const;
  float blend_value(const AnimatorState& s, int state) const;
  // The clips a state plays for its blend value, and the weight of b.
  struct Blend {
    const AnimationClip* a = nullptr;
    const AnimationClip* b = nullptr;
    float w = 0;
  };
  static Blend pick(const AnimatorState& s, float value);
  Blend blend_of(const AnimatorState& s, int state) const { return pick(s, blend_value(s, state)); }
  void advance(Playback& p, float dt, bool raise_events);
  void raise_events(const Playback& p, const Blend& b);
  Vec3 root_velocity(const AnimatorState& s, const Playback& p, const Blend& b) const;
  // Puts one state's clips, sample times and blend weight into the key, from sample `a` on.
  void key_of(const Blend& b, const Playback& p, Sample a, PoseKey& key) const;
  // Equal keys, or keys whose times and weights differ too little to show.
  static bool looks_the_same(const PoseKey& a, const PoseKey& b);
  void pose(const PoseKey& key);
  void sample(const PoseKey& key, Sample which);
  bool parts_moved_by_others() const;
  void write_parts(const PoseKey& key);
  int slot_for(const std::string& name);
  void deliver_root_motion();

  ControllerPtr controller_;
  std::vector<NamedParam> params_;
  // Condition parameters resolved to slots when the controller is set, transition by
  // transition: the any-state ones first, then each state's in order.
  std::vector<int> condition_params_;
  std::vector<std::size_t> condition_first_;   // per transition, into condition_params_
  std::vector<std::size_t> state_first_;       // per state, its first transition's number
  std::size_t resolved_any_ = 0;
  // Per state: the slots of its blend and speed parameters (-1: none), the parameters its
  // transitions and the any-state ones read (a bit per slot), and whether any of them waits
  // for an exit time.
  std::vector<int> blend_slot_, speed_slot_;
  std::vector<std::uint64_t> state_reads_;
  std::vector<bool> state_timed_;
  // A bit per parameter slot written since the transitions were last tested (all bits when a
  // slot lies past 63). When every transition failed in a state, and none of the parameters
  // they read has been written since, they fail again: the test is skipped.
  std::uint64_t written_ = ~std::uint64_t{0};
  bool transitions_failed_ = false;
  int failed_state_ = -1;
  mutable std::set<std::string, std::less<>> warned_;
  Playback current_;
  Playback previous_;
  float fade_duration_ = 0;
  float fade_elapsed_ = 0;
  Vec3 delta_position_{0, 0, 0};
  std::vector<PartSlot> parts_;
  // Rebuilt in place each frame; slot_of_[k][i] is the part slot of scratch_[k].parts[i].
  std::array<Pose, kSamples> scratch_;
  std::array<std::vector<int>, kSamples> slot_of_;
  PoseKey posed_;
  bool posed_valid_ = false;
};

}  // namespace recess
