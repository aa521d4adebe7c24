#include "engine/anim/animator.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"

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

struct BlendPick {
  const AnimationClip* a = nullptr;
  const AnimationClip* b = nullptr;
  float w = 0;  // weight of b
};

float length_of(const AnimationClip* c) { return c ? std::max(c->length, kMinLength) : 1.0f; }

GameObject* find_descendant(const GameObject& root, const std::string& name) {
  for (int i = 0; i < root.child_count(); ++i) {
    GameObject* c = root.child(i);
    if (!c) continue;
    if (c->name() == name) return c;
    if (GameObject* d = find_descendant(*c, name)) return d;
  }
  return nullptr;
}

}  // namespace

void Animator::set_controller(ControllerPtr controller) {
  controller_ = std::move(controller);
  params_.clear();
  // Back to rest first, so the next controller measures its rest pose from the build pose.
  for (auto& [name, slot] : parts_) {
    if (!slot.object) continue;
    slot.object->transform().set_local_position(slot.rest_position);
    slot.object->transform().set_local_rotation(slot.rest_rotation);
  }
  parts_.clear();
  current_ = Playback{};
  previous_ = Playback{};
  fade_duration_ = fade_elapsed_ = 0;
  delta_position_ = {0, 0, 0};
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters) {
    Param v;
    v.type = p.type;
    v.f = p.default_float;
    v.i = p.default_int;
    v.b = p.default_bool;
    params_[p.name] = v;
  }
  current_.state = controller_->default_state_index();
}

void Animator::warn_parameter(const std::string& name) const {
  // Once per name: a game component writing a parameter every frame must not flood the log.
  if (!warned_.insert(name).second) return;
  std::string where = game_object().name();
  log::warning("Animator on \"" + where + "\": parameter \"" + name + "\" does not exist");
}

Animator::Param* Animator::param(const std::string& name, ParameterType type) {
  auto it = params_.find(name);
  if (it == params_.end() || it->second.type != type) {
    warn_parameter(name);
    return nullptr;
  }
  return &it->second;
}

const Animator::Param* Animator::param(const std::string& name, ParameterType type) const {
  auto it = params_.find(name);
  if (it == params_.end() || it->second.type != type) {
    warn_parameter(name);
    return nullptr;
  }
  return &it->second;
}

void Animator::set_float(const std::string& name, float value) {
  if (Param* p = param(name, ParameterType::Float)) {
    p->f = value;
    p->velocity = 0;
  }
}

void Animator::set_float(const std::string& name, float target, float damp_time, float dt) {
  Param* p = param(name, ParameterType::Float);
  if (!p) return;
  if (damp_time <= 0) {
    p->f = target;
    p->velocity = 0;
    return;
  }
  if (dt <= 0) return;
  // Critically damped spring in closed form (a rational fit of the exponential), stable for any
  // frame time, and never overshooting the target.
  const float omega = 2.0f / damp_time;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = p->f - target;
  const float temp = (p->velocity + omega * change) * dt;
  p->velocity = (p->velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  if ((target - p->f > 0) == (out > target)) {
    out = target;
    p->velocity = 0;
  }
  p->f = out;
}

float Animator::get_float(const std::string& name) const {
  const Param* p = param(name, ParameterType::Float);
  return p ? p->f : 0.0f;
}

void Animator::set_integer(const std::string& name, int value) {
  if (Param* p = param(name, ParameterType::Int)) p->i = value;
}

int Animator::get_integer(const std::string& name) const {
  const Param* p = param(name, ParameterType::Int);
  return p ? p->i : 0;
}

void Animator::set_bool(const std::string& name, bool value) {
  if (Param* p = param(name, ParameterType::Bool)) p->b = value;
}

bool Animator::get_bool(const std::string& name) const {
  const Param* p = param(name, ParameterType::Bool);
  return p ? p->b : false;
}

void Animator::set_trigger(const std::string& name) {
  if (Param* p = param(name, ParameterType::Trigger)) p->b = true;
}

void Animator::reset_trigger(const std::string& name) {
  if (Param* p = param(name, ParameterType::Trigger)) p->b = false;
}

bool Animator::get_trigger(const std::string& name) const {
  const Param* p = param(name, ParameterType::Trigger);
  return p ? p->b : false;
}

bool Animator::has_parameter(const std::string& name) const { return params_.count(name) != 0; }

std::string Animator::current_state() const {
  if (!controller_ || current_.state < 0) return {};
  return controller_->states[static_cast<std::size_t>(current_.state)].name;
}

void Animator::play(const std::string& state, float normalized_time) {
  if (!controller_) return;
  const int i = controller_->state_index(state);
  if (i < 0) {
    log::warning("Animator on \"" + game_object().name() + "\": no state \"" + state + "\"");
    return;
  }
  enter(i, 0);
  current_.normalized = normalized_time;
  current_.previous = normalized_time;
  current_.fresh = normalized_time <= 0;
}

void Animator::cross_fade(const std::string& state, float duration) {
  if (!controller_) return;
  const int i = controller_->state_index(state);
  if (i < 0) {
    log::warning("Animator on \"" + game_object().name() + "\": no state \"" + state + "\"");
    return;
  }
  enter(i, duration);
}

void Animator::enter(int state, float fade) {
  if (fade > 0 && current_.state >= 0) {
    previous_ = current_;
    fade_duration_ = fade;
    fade_elapsed_ = 0;
  } else {
    fade_duration_ = fade_elapsed_ = 0;
  }
  current_ = Playback{};
  current_.state = state;
}

bool Animator::conditions_hold(const Transition& t, const Playback& from) const {
  if (t.conditions.empty() && !t.has_exit_time) return false;  // would fire every frame
  if (t.has_exit_time) {
    const AnimatorState& s = controller_->states[static_cast<std::size_t>(from.state)];
    if (s.loops() && t.exit_time < 1) {
      // Passed exit_time + k, for some loop k, during the last advance.
      if (from.fresh) return false;
      const double k = std::floor(from.normalized + kEps - t.exit_time);
      const double at = t.exit_time + k;
      if (k < 0 || !(at > from.previous + kEps && at <= from.normalized + kEps)) return false;
    } else if (from.fresh || from.normalized + kEps < t.exit_time) {
      return false;
    }
  }
  for (const Condition& c : t.conditions) {
    auto it = params_.find(c.parameter);
    if (it == params_.end()) return false;
    const Param& p = it->second;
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

void Animator::consume_triggers(const Transition& t) {
  for (const Condition& c : t.conditions) {
    auto it = params_.find(c.parameter);
    if (it != params_.end() && it->second.type == ParameterType::Trigger) it->second.b = false;
  }
}

bool Animator::try_transitions() {
  auto take = [&](const Transition& t, bool from_any) {
    const int dest = controller_->state_index(t.destination);
    if (dest < 0) return false;
    if (from_any && !t.can_transition_to_self && dest == current_.state) return false;
    if (!conditions_hold(t, current_)) return false;
    consume_triggers(t);
    enter(dest, t.duration);
    return true;
  };
  for (const Transition& t : controller_->any_state_transitions)
    if (take(t, true)) return true;
  const AnimatorState& s = controller_->states[static_cast<std::size_t>(current_.state)];
  for (const Transition& t : s.transitions)
    if (take(t, false)) return true;
  return false;
}

float Animator::state_speed(const AnimatorState& s) const {
  float k = s.speed;
  if (!s.speed_parameter.empty()) {
    auto it = params_.find(s.speed_parameter);
    if (it != params_.end() && it->second.type == ParameterType::Float) k *= it->second.f;
  }
  return std::max(0.0f, k * speed);
}

namespace {
BlendPick pick(const AnimatorState& s, float value) {
  BlendPick out;
  if (s.clip || s.blend.empty()) {
    out.a = s.clip.get();
    return out;
  }
  if (s.blend.size() == 1 || value <= s.blend.front().threshold) {
    out.a = s.blend.front().clip.get();
    return out;
  }
  if (value >= s.blend.back().threshold) {
    out.a = s.blend.back().clip.get();
    return out;
  }
  for (std::size_t i = 0; i + 1 < s.blend.size(); ++i) {
    const float lo = s.blend[i].threshold, hi = s.blend[i + 1].threshold;
    if (value <= hi) {
      out.a = s.blend[i].clip.get();
      out.b = s.blend[i + 1].clip.get();
      out.w = hi > lo ? (value - lo) / (hi - lo) : 1.0f;
      return out;
    }
  }
  out.a = s.blend.back().clip.get();
  return out;
}
}  // namespace

void Animator::advance(Playback& p, float dt, bool events) {
  const AnimatorState& s = controller_->states[static_cast<std::size_t>(p.state)];
  const float blend_value = s.blend_parameter.empty() ? 0.0f : get_float(s.blend_parameter);
  const BlendPick b = pick(s, blend_value);
  const float length = b.b ? lerp(length_of(b.a), length_of(b.b), b.w) : length_of(b.a);
  p.previous = p.normalized;
  p.normalized += static_cast<double>(dt) * state_speed(s) / length;
  if (!s.loops() && p.normalized > 1 - kEps) p.normalized = 1;
  if (events) raise_events(s, p);
  p.fresh = false;
}

void Animator::raise_events(const AnimatorState& s, const Playback& p) {
  const float blend_value = s.blend_parameter.empty() ? 0.0f : get_float(s.blend_parameter);
  const BlendPick b = pick(s, blend_value);
  // A blend raises the events of the clip that weighs most, so a walk/run blend never raises
  // two footsteps for one step.
  const AnimationClip* clip = b.b && b.w > 0.5f ? b.b : b.a;
  if (!clip || clip->events.empty()) return;
  if (p.normalized == p.previous && !p.fresh) return;
  const double len = length_of(clip);
  std::vector<std::string> due;
  const double first = std::floor(p.previous);
  const double last = std::min(std::floor(p.normalized + kEps), first + kMaxLoopsPerFrame);
  for (double k = first; k <= last; k += 1) {
    for (const AnimationEvent& e : clip->events) {
      const double at = k + std::clamp(static_cast<double>(e.time) / len, 0.0, 1.0);
      const bool after_start = p.fresh ? at >= p.previous - kEps : at > p.previous + kEps;
      if (after_start && at <= p.normalized + kEps) due.push_back(e.name);
    }
    if (!clip->loop) break;
  }
  if (due.empty()) return;
  // Handlers may destroy or disable components: take a snapshot of handles first.
  std::vector<Ref<Component>> targets;
  for (auto& c : game_object().components())
    if (c.get() != this && !c->destroyed()) targets.emplace_back(c.get());
  const Ref<Animator> self(this);
  for (const std::string& name : due) {
    for (const Ref<Component>& r : targets) {
      Component* c = r.get();
      if (!c || !c->is_active_and_enabled()) continue;
      guarded(*c, "on_animation_event", [&] { c->on_animation_event(name); });
    }
    if (!self) return;
  }
}

Vec3 Animator::root_velocity(const AnimatorState& s, const Playback& p) const {
  const float blend_value = s.blend_parameter.empty() ? 0.0f : get_float(s.blend_parameter);
  const BlendPick b = pick(s, blend_value);
  // A clip that has played to its end stands still.
  if (!s.loops() && p.normalized >= 1 && p.previous >= 1) return {0, 0, 0};
  const Vec3 va = b.a ? b.a->root_velocity : Vec3{0, 0, 0};
  const Vec3 vb = b.b ? b.b->root_velocity : Vec3{0, 0, 0};
  return glm::mix(va, vb, b.w) * state_speed(s);
}

Pose Animator::pose_of(const AnimatorState& s, const Playback& p) const {
  const float blend_value = s.blend_parameter.empty() ? 0.0f : get_float(s.blend_parameter);
  const BlendPick b = pick(s, blend_value);
  auto sample = [&](const AnimationClip* c) {
    Pose out;
    if (!c || !c->pose) return out;
    double t = p.normalized;
    if (c->loop) {
      t -= std::floor(t);
    } else {
      t = std::clamp(t, 0.0, 1.0);
    }
    c->pose(static_cast<float>(t), out);
    return out;
  };
  Pose pa = sample(b.a);
  if (!b.b) return pa;
  return Pose::blend(pa, sample(b.b), b.w);
}

Animator::PartSlot* Animator::part(const std::string& name) {
  PartSlot& slot = parts_[name];
  if (slot.object) return &slot;
  if (slot.searched) return nullptr;
  slot.searched = true;
  GameObject* g = find_descendant(game_object(), name);
  if (!g) return nullptr;
  slot.object = Ref<GameObject>(g);
  slot.rest_position = g->transform().local_position();
  slot.rest_rotation = g->transform().local_rotation();
  return &slot;
}

void Animator::apply_pose(const Pose& pose) {
  for (auto& [name, slot] : parts_) {
    if (!slot.object || pose.find(name)) continue;
    // A part some earlier clip moved goes back to rest when the current pose leaves it alone.
    slot.object->transform().set_local_position(slot.rest_position);
    slot.object->transform().set_local_rotation(slot.rest_rotation);
  }
  for (const PartPose& pp : pose.parts) {
    PartSlot* slot = part(pp.part);
    if (!slot) continue;
    Transform& t = slot->object->transform();
    t.set_local_position(slot->rest_position + pp.offset);
    t.set_local_rotation(slot->rest_rotation * euler(pp.rotation));
  }
}

void Animator::deliver_root_motion() {
  std::vector<Ref<Component>> targets;
  for (auto& c : game_object().components())
    if (c.get() != this && !c->destroyed()) targets.emplace_back(c.get());
  bool handled = false;
  const Ref<Animator> self(this);
  for (const Ref<Component>& r : targets) {
    Component* c = r.get();
    if (!c || !c->is_active_and_enabled() || !c->wants_animator_move()) continue;
    guarded(*c, "on_animator_move", [&] { c->on_animator_move(); });
    if (r && c->wants_animator_move()) handled = true;
    if (!self) return;
  }
  if (!handled && apply_root_motion && delta_position_ != Vec3{0, 0, 0})
    transform().set_position(transform().position() + delta_position_);
}

void Animator::update() {
  if (!controller_ || current_.state < 0 || controller_->states.empty()) return;
  const float dt = Time::delta_time();
  const Ref<Animator> self(this);

  try_transitions();

  if (fade_duration_ > 0) {
    advance(previous_, dt, false);
    fade_elapsed_ += dt * std::max(0.0f, speed);
  }
  advance(current_, dt, true);
  if (!self || !controller_) return;  // an event handler destroyed us or changed the controller

  const AnimatorState& cur = controller_->states[static_cast<std::size_t>(current_.state)];
  Vec3 velocity = root_velocity(cur, current_);
  Pose pose = pose_of(cur, current_);
  if (fade_duration_ > 0) {
    const float w = std::clamp(fade_elapsed_ / fade_duration_, 0.0f, 1.0f);
    const AnimatorState& prev = controller_->states[static_cast<std::size_t>(previous_.state)];
    velocity = glm::mix(root_velocity(prev, previous_), velocity, w);
    pose = Pose::blend(pose_of(prev, previous_), pose, w);
    if (fade_elapsed_ + kEps >= fade_duration_) fade_duration_ = fade_elapsed_ = 0;
  }
  delta_position_ = transform().rotation() * (velocity * dt);
  deliver_root_motion();
  if (!self) return;
  apply_pose(pose);
}

}  // namespace recess
