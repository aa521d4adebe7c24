/*
 * Moves one animator through the compiled tables, holding the playback it is in and the one it
 * fades from. Taking a transition goes through enter, which turns the current playback into the
 * previous one when there is a fade; advance then moves both and returns the blend that due_events
 * and root_velocity work from. Exit times and events are both decided by the interval from
 * previous to normalized that the last advance left. The fresh flag has to stay set until
 * due_events has run, or events at time 0 are lost.
 */
#include "engine/anim/animator_state_machine.h"

#include <algorithm>
#include <cmath>

namespace recess {

namespace {

// Shortest length a clip plays at, so a zero-length clip still takes one 60 Hz frame.
constexpr float kMinLength = 1.0f / 60.0f;
// A frame can wrap a looping clip many times (huge dt x speed); events past this are dropped.
constexpr int kMaxLoopsPerFrame = 64;
// Playback times are sums of frame times: a time within this (normalized) of an event, an exit
// time or a clip's end counts as reached, so that at 60 fps a 1 s clip ends in frame 60.
constexpr double kEps = 1e-6;

// A missing clip counts as one second long, so a state without one still progresses and can reach
// its exit times.
float length_of(const AnimationClip* c) { return c ? std::max(c->length, kMinLength) : 1.0f; }

}  // namespace

// A null controller leaves state -1. The failed flag goes too, since the same state number may
// mean another state in the new controller.
void AnimatorStateMachine::reset(const CompiledController* controller) {
  controller_ = controller;
  current_ = Playback{};
  previous_ = Playback{};
  fade_duration_ = fade_elapsed_ = 0;
  transitions_failed_ = false;
  if (controller_) current_.state = controller_->default_state();
}

void AnimatorStateMachine::play(int state, float normalized_time) {
  // No fade is asked for, so one that is running ends here.
  enter(state, 0);
  current_.normalized = normalized_time;
  current_.previous = normalized_time;
  // Started at 0.5, an event at exactly 0.5 counts as behind; started at 0, an event at 0 is still
  // raised.
  current_.fresh = normalized_time <= 0;
}

void AnimatorStateMachine::enter(int state, float fade) {
  // Entering during a fade drops the playback that was fading out, so at most two ever mix. With
  // no current state there is nothing to fade from and the switch is immediate.
  if (fade > 0 && current_.state >= 0) {
    previous_ = current_;
    fade_duration_ = fade;
    fade_elapsed_ = 0;
  } else {
    fade_duration_ = fade_elapsed_ = 0;
  }
  current_ = Playback{};
  current_.state = state;
  // A transition to the same state keeps its number, so the flag must be cleared for the new
  // playback to be tested.
  transitions_failed_ = false;
}

bool AnimatorStateMachine::conditions_hold(const CompiledController::Transition& t,
                                           const AnimatorParameters& params) const {
  if (t.condition_count == 0 && !t.has_exit_time) return false;  // would fire every frame
  const Playback& from = current_;
  if (t.has_exit_time) {
    // Below 1, the exit time of a looping state comes round once per pass. From 1 up it counts
    // passes since entry: 2.5 waits two and a half loops and holds from then on.
    if (controller_->state(from.state).loops && t.exit_time < 1) {
      // Passed exit_time + k, for some loop k, during the last advance.
      if (from.fresh) return false;
      // With exit time 0.75 and an advance from 1.7 to 1.8, k is 1 and the mark 1.75 was crossed.
      // An advance from 1.76 to 1.8 finds the same mark behind it and waits for 2.75.
      const double k = std::floor(from.normalized + kEps - t.exit_time);
      const double at = t.exit_time + k;
      if (k < 0 || !(at > from.previous + kEps && at <= from.normalized + kEps)) return false;
    } else if (from.fresh || from.normalized + kEps < t.exit_time) {
      return false;
    }
  }
  const CompiledController::Condition* conditions = controller_->conditions(t);
  for (std::uint32_t k = 0; k < t.condition_count; ++k) {
    const CompiledController::Condition& c = conditions[k];
    // This comes before params.at, which indexes without a check.
    if (c.slot < 0) return false;
    const AnimatorParameters::Value& p = params.at(c.slot);
    // A mode that does not suit the type fails the condition, such as Greater on a bool or Equals
    // on a float. The negated comparisons make a NaN fail both Greater and Less.
    switch (p.type) {
      case ParameterType::Bool:
      case ParameterType::Trigger:
        if (c.mode == ConditionMode::If && !p.b) return false;
        if (c.mode == ConditionMode::IfNot && p.b) return false;
        if (c.mode != ConditionMode::If && c.mode != ConditionMode::IfNot) return false;
        break;
      case ParameterType::Float:
        if (c.mode == ConditionMode::Greater && !(p.f > c.threshold)) return false;
        if (c.mode == ConditionMode::Less && !(p.f < c.threshold)) return false;
        if (c.mode != ConditionMode::Greater && c.mode != ConditionMode::Less) return false;
        break;
      case ParameterType::Int: {
        const float v = static_cast<float>(p.i);
        if (c.mode == ConditionMode::Greater && !(v > c.threshold)) return false;
        if (c.mode == ConditionMode::Less && !(v < c.threshold)) return false;
        if (c.mode == ConditionMode::Equals && v != c.threshold) return false;
        if (c.mode == ConditionMode::NotEqual && v == c.threshold) return false;
        if (c.mode == ConditionMode::If || c.mode == ConditionMode::IfNot) return false;
        break;
      }
    }
  }
  return true;
}

// Call it only after conditions_hold succeeded, which rules out slots of -1.
void AnimatorStateMachine::consume_triggers(const CompiledController::Transition& t,
                                            AnimatorParameters& params) {
  const CompiledController::Condition* conditions = controller_->conditions(t);
  for (std::uint32_t k = 0; k < t.condition_count; ++k) params.consume(conditions[k].slot);
}

bool AnimatorStateMachine::try_transitions(AnimatorParameters& params) {
  const CompiledController::State& s = controller_->state(current_.state);
  // Without exit times the outcome depends on the state and the parameters read alone.
  if (transitions_failed_ && failed_state_ == current_.state && (params.written() & s.reads) == 0)
    return false;
  // Cleared before the tests, so a write made after this call is noticed by the next one.
  params.take_written();
  transitions_failed_ = false;
  auto take = [&](const CompiledController::Transition& t, bool from_any) {
    // Conditions first: they rarely hold.
    if (!conditions_hold(t, params)) return false;
    // Both refusals come before the triggers are consumed, so a transition that is not taken
    // leaves them set for another.
    if (t.destination < 0) return false;
    if (from_any && !t.can_transition_to_self && t.destination == current_.state) return false;
    consume_triggers(t, params);
    enter(t.destination, t.duration);
    return true;
  };
  for (const auto* t = controller_->any_begin(); t != controller_->any_end(); ++t)
    if (take(*t, true)) return true;
  for (const auto* t = controller_->transitions_begin(s); t != controller_->transitions_end(s); ++t)
    if (take(*t, false)) return true;
  // A state waiting for an exit time can succeed by time passing alone, so its failure is not
  // remembered.
  transitions_failed_ = !s.timed;
  failed_state_ = current_.state;
  return false;
}

float AnimatorStateMachine::state_speed(const CompiledController::State& s, float speed,
                                        const AnimatorParameters& params) const {
  float k = s.speed;
  // A speed parameter that is missing or not a float counts as 1. The product is what gets
  // clamped: 1.5 x 0.5 x an animator speed of 2 plays at 1.5.
  if (s.has_speed_parameter) k *= s.speed_slot >= 0 ? params.at(s.speed_slot).f : 1.0f;
  return std::max(0.0f, k * speed);
}

float AnimatorStateMachine::blend_value(const CompiledController::State& s,
                                        const AnimatorParameters& params) const {
  if (!s.has_blend_parameter) return 0.0f;
  if (s.blend_slot >= 0) return params.at(s.blend_slot).f;
  params.report_missing(s.blend_parameter);
  return 0.0f;
}

AnimatorStateMachine::Blend AnimatorStateMachine::pick(const CompiledController::State& s,
                                                       float value) {
  Blend out;
  // A state's own clip wins over its blend children; with neither, the blend stays empty.
  if (s.clip || s.blend.empty()) {
    out.a = s.clip;
    return out;
  }
  if (s.blend.size() == 1 || value <= s.blend.front().threshold) {
    out.a = s.blend.front().clip;
    return out;
  }
  if (value >= s.blend.back().threshold) {
    out.a = s.blend.back().clip;
    return out;
  }
  // Expects ascending thresholds. For 0, 2 and 6, a value of 3 lies between the last two and gives
  // w = (3 - 2) / (6 - 2) = 0.25.
  for (std::size_t i = 0; i + 1 < s.blend.size(); ++i) {
    const float lo = s.blend[i].threshold, hi = s.blend[i + 1].threshold;
    if (value <= hi) {
      out.a = s.blend[i].clip;
      out.b = s.blend[i + 1].clip;
      out.w = hi > lo ? (value - lo) / (hi - lo) : 1.0f;
      return out;
    }
  }
  // A NaN value fails every comparison above and ends up here.
  out.a = s.blend.back().clip;
  return out;
}

AnimatorStateMachine::Blend AnimatorStateMachine::blend_of(const Playback& p,
                                                           const AnimatorParameters& params) const {
  const CompiledController::State& s = controller_->state(p.state);
  return pick(s, blend_value(s, params));
}

AnimatorStateMachine::Blend AnimatorStateMachine::advance(float dt, float speed,
                                                          const AnimatorParameters& params) {
  if (fade_duration_ > 0) {
    advance(previous_, dt, speed, params);
    // played() touches only the current playback, so the outgoing one is marked here.
    previous_.fresh = false;
    // Fades follow the animator's speed but not the state's own; at speed 0 they stand still.
    fade_elapsed_ += dt * std::max(0.0f, speed);
  }
  return advance(current_, dt, speed, params);
}

AnimatorStateMachine::Blend AnimatorStateMachine::advance(Playback& p, float dt, float speed,
                                                          const AnimatorParameters& params) {
  const CompiledController::State& s = controller_->state(p.state);
  const Blend b = pick(s, blend_value(s, params));
  // Both clips share one normalized time, so their lengths mix as well: 1 s and 0.6 s at w 0.5
  // last 0.8 s, and a dt of 0.016 adds 0.02 at speed 1.
  const float length = b.b ? lerp(length_of(b.a), length_of(b.b), b.w) : length_of(b.a);
  p.previous = p.normalized;
  p.normalized += static_cast<double>(dt) * state_speed(s, speed, params) / length;
  if (!s.loops && p.normalized > 1 - kEps) p.normalized = 1;
  return b;
}

void AnimatorStateMachine::due_events(const Blend& b, std::vector<const std::string*>& out) const {
  out.clear();
  const Playback& p = current_;
  // A blend raises the events of the clip that weighs most, so a walk/run blend never raises
  // two footsteps for one step.
  const AnimationClip* clip = b.b && b.w > 0.5f ? b.b : b.a;
  if (!clip || clip->events.empty()) return;
  // A paused or finished playback crosses nothing, but a fresh one may still owe the events at its
  // start.
  if (p.normalized == p.previous && !p.fresh) return;
  const double len = length_of(clip);
  const double first = std::floor(p.previous);
  const double last = std::min(std::floor(p.normalized + kEps), first + kMaxLoopsPerFrame);
  // Each k is one pass. From 0.9 to 1.3 with an event at 0.2, pass 0 puts it behind at 0.2 and
  // pass 1 raises it at 1.2.
  for (double k = first; k <= last; k += 1) {
    for (const AnimationEvent& e : clip->events) {
      const double at = k + std::clamp(static_cast<double>(e.time) / len, 0.0, 1.0);
      // The start is excluded and the end included, so an event on the border of two advances is
      // raised once.
      const bool after_start = p.fresh ? at >= p.previous - kEps : at > p.previous + kEps;
      if (after_start && at <= p.normalized + kEps) out.push_back(&e.name);
    }
    if (!clip->loop) break;
  }
}

Vec3 AnimatorStateMachine::root_velocity(const Playback& p, const Blend& b, float speed,
                                         const AnimatorParameters& params) const {
  const CompiledController::State& s = controller_->state(p.state);
  // A clip that has played to its end stands still.
  if (!s.loops && p.normalized >= 1 && p.previous >= 1) return {0, 0, 0};
  const Vec3 va = b.a ? b.a->root_velocity : Vec3{0, 0, 0};
  const Vec3 vb = b.b ? b.b->root_velocity : Vec3{0, 0, 0};
  return glm::mix(va, vb, b.w) * state_speed(s, speed, params);
}

// Call it only while fading(), as the duration divides. The weight is taken before the reset, so
// the call that ends a fade still returns its final value.
float AnimatorStateMachine::fade_weight_and_settle() {
  const float w = std::clamp(fade_elapsed_ / fade_duration_, 0.0f, 1.0f);
  if (fade_elapsed_ + kEps >= fade_duration_) fade_duration_ = fade_elapsed_ = 0;
  return w;
}

}  // namespace recess
