#include "engine/anim/animator.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace recess {

namespace {

// Shortest length a clip plays at, so a zero-length clip still takes one 60 Hz frame.
constexpr float kMinLength = 1.0f / 60.0f;
// A frame can wrap a looping clip many times (huge dt x speed); events past this are dropped.
constexpr int kMaxLoopsPerFrame = 64;
// Playback times are sums of frame times: a time within this (normalized) of an event, an exit
// time or a clip's end counts as reached, so that at 60 fps a 1 s clip ends in frame 60.
constexpr double kEps = 1e-6;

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

// The components an animator calls back, taken before the first call: handlers may add, destroy
// or disable components. Figures carry a handful, so the list lives on the stack.
class Targets {
 public:
  // With movers_only, only components still handling root motion: a component gives that up
  // for good on its first call, so leaving the others out changes nothing.
  Targets(GameObject& object, const Component* self, bool movers_only = false) {
    for (auto& c : object.components()) {
      if (c.get() == self || c->destroyed()) continue;
      if (movers_only && !c->wants_animator_move()) continue;
      if (n_ < inline_.size()) {
        inline_[n_] = Ref<Component>(c.get());
      } else {
        more_.emplace_back(c.get());
      }
      ++n_;
    }
  }
  std::size_t size() const { return n_; }
  const Ref<Component>& operator[](std::size_t i) const {
    return i < inline_.size() ? inline_[i] : more_[i - inline_.size()];
  }

 private:
  std::array<Ref<Component>, 12> inline_;
  std::vector<Ref<Component>> more_;
  std::size_t n_ = 0;
};

// The engine's Euler order (qY * qX * qZ) with the turns about untouched axes left out: most
// parts swing about one or two axes, and a turn of 0 is exactly the identity.
Quat turn_of(Vec3 d) {
  constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
  Quat q{1, 0, 0, 0};
  bool turned = false;
  if (d.y != 0) {
    q = glm::angleAxis(d.y * kDegToRad, Vec3{0, 1, 0});
    turned = true;
  }
  if (d.x != 0) {
    const Quat qx = glm::angleAxis(d.x * kDegToRad, Vec3{1, 0, 0});
    q = turned ? q * qx : qx;
    turned = true;
  }
  if (d.z != 0) {
    const Quat qz = glm::angleAxis(d.z * kDegToRad, Vec3{0, 0, 1});
    q = turned ? q * qz : qz;
    turned = true;
  }
  return turned ? glm::normalize(q) : q;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

void Animator::set_controller(ControllerPtr controller) {
  controller_ = std::move(controller);
  params_.clear();
  // Back to rest first, so the next controller measures its rest pose from the build pose.
  for (PartSlot& slot : parts_) {
    if (!slot.object) continue;
    slot.object->transform().set_local_position(slot.rest_position);
    slot.object->transform().set_local_rotation(slot.rest_rotation);
  }
  parts_.clear();
  for (Pose& p : scratch_) p = Pose{};
  for (auto& m : slot_of_) m.clear();
  posed_valid_ = false;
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
    if (Param* existing = const_cast<Param*>(find_param(p.name))) {
      *existing = v;
    } else {
      params_.push_back(NamedParam{p.name, v});
    }
  }
  current_.state = controller_->default_state_index();
  resolve_conditions();
}

void Animator::resolve_conditions() {
  condition_params_.clear();
  condition_first_.clear();
  state_first_.clear();
  blend_slot_.clear();
  speed_slot_.clear();
  state_reads_.clear();
  state_timed_.clear();
  transitions_failed_ = false;
  written_ = ~std::uint64_t{0};
  std::uint64_t reads = 0;
  bool timed = false;
  auto add = [&](const Transition& t) {
    condition_first_.push_back(condition_params_.size());
    timed = timed || t.has_exit_time;
    for (const Condition& c : t.conditions) {
      const int slot = param_slot(c.parameter);
      condition_params_.push_back(slot);
      if (slot >= 64) reads = ~std::uint64_t{0};
      else if (slot >= 0) reads |= std::uint64_t{1} << slot;
    }
  };
  for (const Transition& t : controller_->any_state_transitions) add(t);
  resolved_any_ = controller_->any_state_transitions.size();
  const std::uint64_t any_reads = reads;
  const bool any_timed = timed;
  for (const AnimatorState& st : controller_->states) {
    state_first_.push_back(condition_first_.size());
    reads = any_reads;
    timed = any_timed;
    for (const Transition& t : st.transitions) add(t);
    state_reads_.push_back(reads);
    state_timed_.push_back(timed);
    blend_slot_.push_back(st.blend_parameter.empty() ? -1 : param_slot(st.blend_parameter));
    speed_slot_.push_back(st.speed_parameter.empty() ? -1 : param_slot(st.speed_parameter));
  }
  state_first_.push_back(condition_first_.size());
  condition_first_.push_back(condition_params_.size());
}

float Animator::state_float(const std::string& name, const std::vector<int>& slots, int state,
                            float fallback, bool warn) const {
  const auto si = static_cast<std::size_t>(state);
  if (slots.size() == controller_->states.size() && si < slots.size()) {
    const int k = slots[si];
    if (k >= 0) {
      const Param& p = params_[static_cast<std::size_t>(k)].value;
      if (p.type == ParameterType::Float) return p.f;
    }
  }
  // Missing, mistyped, or the controller changed since: by name, with its warning.
  const Param* p = warn ? param(name, ParameterType::Float) : find_param(name);
  return p && p->type == ParameterType::Float ? p->f : fallback;
}

const int* Animator::resolved(std::size_t transition, const Transition& t) const {
  if (transition + 1 >= condition_first_.size()) return nullptr;
  const std::size_t first = condition_first_[transition];
  if (condition_first_[transition + 1] - first != t.conditions.size()) return nullptr;
  return condition_params_.data() + first;
}

void Animator::warn_parameter(std::string_view name) const {
  // Once per name: a game component writing a parameter every frame must not flood the log.
  if (warned_.find(name) != warned_.end()) return;
  warned_.emplace(name);
  std::string where = game_object().name();
  log::warning("Animator on \"" + where + "\": parameter \"" + std::string(name) +
               "\" does not exist");
}

// A handful of parameters per controller: a scan that compares lengths first beats hashing the
// name, and the runners look parameters up dozens of times a frame.
int Animator::param_slot(std::string_view name) const {
  for (std::size_t i = 0; i < params_.size(); ++i)
    if (same_name(params_[i].name, name)) return static_cast<int>(i);
  return -1;
}

const Animator::Param* Animator::find_param(std::string_view name) const {
  const int i = param_slot(name);
  return i < 0 ? nullptr : &params_[static_cast<std::size_t>(i)].value;
}

Animator::Param* Animator::param(std::string_view name, ParameterType type) {
  const int i = param_slot(name);
  if (i < 0 || params_[static_cast<std::size_t>(i)].value.type != type) {
    warn_parameter(name);
    return nullptr;
  }
  written_ |= i < 64 ? std::uint64_t{1} << i : ~std::uint64_t{0};
  return &params_[static_cast<std::size_t>(i)].value;
}

const Animator::Param* Animator::param(std::string_view name, ParameterType type) const {
  const Param* p = find_param(name);
  if (!p || p->type != type) {
    warn_parameter(name);
    return nullptr;
  }
  return p;
}

void Animator::set_float(std::string_view name, float value) {
  if (Param* p = param(name, ParameterType::Float)) {
    p->f = value;
    p->velocity = 0;
  }
}

void Animator::set_float(std::string_view name, float target, float damp_time, float dt) {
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

float Animator::get_float(std::string_view name) const {
  const Param* p = param(name, ParameterType::Float);
  return p ? p->f : 0.0f;
}

void Animator::set_integer(std::string_view name, int value) {
  if (Param* p = param(name, ParameterType::Int)) p->i = value;
}

int Animator::get_integer(std::string_view name) const {
  const Param* p = param(name, ParameterType::Int);
  return p ? p->i : 0;
}

void Animator::set_bool(std::string_view name, bool value) {
  if (Param* p = param(name, ParameterType::Bool)) p->b = value;
}

bool Animator::get_bool(std::string_view name) const {
  const Param* p = param(name, ParameterType::Bool);
  return p ? p->b : false;
}

void Animator::set_trigger(std::string_view name) {
  if (Param* p = param(name, ParameterType::Trigger)) p->b = true;
}

void Animator::reset_trigger(std::string_view name) {
  if (Param* p = param(name, ParameterType::Trigger)) p->b = false;
}

bool Animator::get_trigger(std::string_view name) const {
  const Param* p = param(name, ParameterType::Trigger);
  return p ? p->b : false;
}

bool Animator::has_parameter(std::string_view name) const { return find_param(name) != nullptr; }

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
  transitions_failed_ = false;
}

bool Animator::conditions_hold(const Transition& t, const Playback& from, const int* params) const {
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
  for (std::size_t k = 0; k < t.conditions.size(); ++k) {
    const Condition& c = t.conditions[k];
    const Param* found = !params           ? find_param(c.parameter)
                         : params[k] < 0   ? nullptr
                                           : &params_[static_cast<std::size_t>(params[k])].value;
    if (!found) return false;
    const Param& p = *found;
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
    const int i = param_slot(c.parameter);
    if (i < 0) continue;
    Param& p = params_[static_cast<std::size_t>(i)].value;
    if (p.type != ParameterType::Trigger) continue;
    p.b = false;
    written_ |= i < 64 ? std::uint64_t{1} << i : ~std::uint64_t{0};
  }
}

bool Animator::try_transitions() {
  auto take = [&](const Transition& t, bool from_any, const int* params) {
    // Conditions first: they rarely hold, and finding the destination compares state names.
    if (!conditions_hold(t, current_, params)) return false;
    const int dest = controller_->state_index(t.destination);
    if (dest < 0) return false;
    if (from_any && !t.can_transition_to_self && dest == current_.state) return false;
    consume_triggers(t);
    enter(dest, t.duration);
    return true;
  };
  // The resolved slots serve only while the controller still has the shape it was set with.
  const auto& any = controller_->any_state_transitions;
  const bool any_resolved = any.size() == resolved_any_;
  const auto si = static_cast<std::size_t>(current_.state);
  const AnimatorState& s = controller_->states[si];
  const bool state_resolved = any_resolved && si + 1 < state_first_.size() &&
                              state_first_[si + 1] - state_first_[si] == s.transitions.size() &&
                              si < state_reads_.size();
  // Without exit times the outcome depends on the state and the parameters read alone.
  if (state_resolved && transitions_failed_ && failed_state_ == current_.state &&
      (written_ & state_reads_[si]) == 0)
    return false;
  written_ = 0;
  transitions_failed_ = false;
  for (std::size_t i = 0; i < any.size(); ++i)
    if (take(any[i], true, any_resolved ? resolved(i, any[i]) : nullptr)) return true;
  for (std::size_t j = 0; j < s.transitions.size(); ++j)
    if (take(s.transitions[j], false,
             state_resolved ? resolved(state_first_[si] + j, s.transitions[j]) : nullptr))
      return true;
  transitions_failed_ = state_resolved && !state_timed_[si];
  failed_state_ = current_.state;
  return false;
}

float Animator::state_speed(const AnimatorState& s, int state) const {
  float k = s.speed;
  if (!s.speed_parameter.empty()) k *= state_float(s.speed_parameter, speed_slot_, state, 1.0f, false);
  return std::max(0.0f, k * speed);
}

float Animator::blend_value(const AnimatorState& s, int state) const {
  return s.blend_parameter.empty() ? 0.0f
                                   : state_float(s.blend_parameter, blend_slot_, state, 0.0f, true);
}

Animator::Blend Animator::pick(const AnimatorState& s, float value) {
  Blend out;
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

void Animator::advance(Playback& p, float dt, bool events) {
  const AnimatorState& s = controller_->states[static_cast<std::size_t>(p.state)];
  const Blend b = blend_of(s, p.state);
  const float length = b.b ? lerp(length_of(b.a), length_of(b.b), b.w) : length_of(b.a);
  p.previous = p.normalized;
  p.normalized += static_cast<double>(dt) * state_speed(s, p.state) / length;
  if (!s.loops() && p.normalized > 1 - kEps) p.normalized = 1;
  if (events) raise_events(p, b);
  p.fresh = false;
}

void Animator::raise_events(const Playback& p, const Blend& b) {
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
  const Targets targets(game_object(), this);
  const Ref<Animator> self(this);
  for (const std::string& name : due) {
    for (std::size_t i = 0; i < targets.size(); ++i) {
      const Ref<Component>& r = targets[i];
      Component* c = r.get();
      if (!c || !c->is_active_and_enabled()) continue;
      guarded(*c, "on_animation_event", [&] { c->on_animation_event(name); });
    }
    if (!self) return;
  }
}

Vec3 Animator::root_velocity(const AnimatorState& s, const Playback& p, const Blend& b) const {
  // A clip that has played to its end stands still.
  if (!s.loops() && p.normalized >= 1 && p.previous >= 1) return {0, 0, 0};
  const Vec3 va = b.a ? b.a->root_velocity : Vec3{0, 0, 0};
  const Vec3 vb = b.b ? b.b->root_velocity : Vec3{0, 0, 0};
  return glm::mix(va, vb, b.w) * state_speed(s, p.state);
}

void Animator::key_of(const Blend& b, const Playback& p, Sample a, PoseKey& key) const {
  auto put = [&](const AnimationClip* c, int k) {
    if (!c || !c->pose) return;  // no pose function: the parts rest
    double t = p.normalized;
    if (c->loop) {
      t -= std::floor(t);
    } else {
      t = std::clamp(t, 0.0, 1.0);
    }
    key.clip[static_cast<std::size_t>(k)] = c;
    key.time[static_cast<std::size_t>(k)] = static_cast<float>(t);
  };
  put(b.a, a);
  put(b.b, a + 1);
  float& weight = a == kCurrentA ? key.current_weight : key.previous_weight;
  weight = b.b ? std::clamp(b.w, 0.0f, 1.0f) : 0.0f;
}

int Animator::slot_for(const std::string& name) {
  for (std::size_t i = 0; i < parts_.size(); ++i)
    if (parts_[i].name == name) return static_cast<int>(i);
  PartSlot slot;
  slot.name = name;
  if (GameObject* g = find_descendant(game_object(), name)) {
    slot.object = Ref<GameObject>(g);
    slot.rest_position = g->transform().local_position();
    slot.rest_rotation = g->transform().local_rotation();
  }
  parts_.push_back(std::move(slot));
  return static_cast<int>(parts_.size() - 1);
}

void Animator::sample(const PoseKey& key, Sample which) {
  const auto k = static_cast<std::size_t>(which);
  for (PartSlot& slot : parts_) slot.offset[k] = slot.rotation[k] = Vec3{0, 0, 0};
  const AnimationClip* clip = key.clip[k];
  if (!clip) return;
  Pose& pose = scratch_[k];
  pose.clear();
  clip->pose(key.time[k], pose);
  std::vector<int>& slot_of = slot_of_[k];
  while (slot_of.size() < pose.parts.size()) slot_of.push_back(slot_for(pose.parts[slot_of.size()].part));
  for (std::size_t i = 0; i < pose.parts.size(); ++i) {
    PartSlot& slot = parts_[static_cast<std::size_t>(slot_of[i])];
    slot.offset[k] += pose.parts[i].offset;
    slot.rotation[k] += pose.parts[i].rotation;
  }
}

bool Animator::parts_moved_by_others() const {
  for (const PartSlot& slot : parts_) {
    const GameObject* g = slot.object.get();
    if (g && (!slot.written || g->transform().revision() != slot.written_revision)) return true;
  }
  return false;
}

void Animator::write_parts(const PoseKey& key) {
  // Offsets mix linearly and turns spherically, the shorter way; a part a clip leaves alone
  // counts as at rest in it.
  auto turn_at = [](PartSlot& slot, std::size_t k) {
    if (slot.rotation[k] != slot.turned_from[k]) {
      slot.turned_from[k] = slot.rotation[k];
      slot.turned[k] = turn_of(slot.rotation[k]);
    }
    return slot.turned[k];
  };
  auto blend = [&](PartSlot& slot, Sample a, float w, Vec3& offset, Quat& turn) {
    const auto ia = static_cast<std::size_t>(a), ib = ia + 1;
    if (w <= 0) {
      offset = slot.offset[ia];
      turn = turn_at(slot, ia);
    } else if (w >= 1) {
      offset = slot.offset[ib];
      turn = turn_at(slot, ib);
    } else {
      offset = glm::mix(slot.offset[ia], slot.offset[ib], w);
      turn = glm::slerp(turn_at(slot, ia), turn_at(slot, ib), w);
    }
  };
  for (PartSlot& slot : parts_) {
    GameObject* g = slot.object.get();
    if (!g) continue;
    Vec3 offset;
    Quat turn;
    blend(slot, kCurrentA, key.current_weight, offset, turn);
    if (key.fading && key.fade_weight < 1) {
      Vec3 from_offset;
      Quat from_turn;
      blend(slot, kPreviousA, key.previous_weight, from_offset, from_turn);
      if (key.fade_weight <= 0) {
        offset = from_offset;
        turn = from_turn;
      } else {
        offset = glm::mix(from_offset, offset, key.fade_weight);
        turn = glm::slerp(from_turn, turn, key.fade_weight);
      }
    }
    const Vec3 position = slot.rest_position + offset;
    const Quat rotation = slot.rest_rotation * turn;
    Transform& t = g->transform();
    if (slot.written && position == slot.written_position && rotation == slot.written_rotation &&
        t.revision() == slot.written_revision)
      continue;
    t.set_local_position(position);
    t.set_local_rotation(rotation);
    slot.written_position = position;
    slot.written_rotation = rotation;
    slot.written_revision = t.revision();
    slot.written = true;
  }
}

namespace {

// A clip time or blend weight closer than this to the one last posed moves no part by anything
// that shows (a few hundredths of a degree on the widest swing), so a runner whose playback speed
// decays towards 0 stops being posed once its clip has all but stopped. The ends, 0 and 1, are
// exact states (a clip played out, a finished fade, a pure blend) and must always be reached.
constexpr float kPoseEps = 1e-4f;

bool close_enough(float a, float b) {
  if (a == b) return true;
  if (a <= 0 || a >= 1 || b <= 0 || b >= 1) return false;
  return std::fabs(a - b) < kPoseEps;
}

}  // namespace

bool Animator::looks_the_same(const PoseKey& a, const PoseKey& b) {
  if (a.clip != b.clip || a.fading != b.fading) return false;
  for (std::size_t k = 0; k < kSamples; ++k)
    if (!close_enough(a.time[k], b.time[k])) return false;
  return close_enough(a.current_weight, b.current_weight) &&
         close_enough(a.previous_weight, b.previous_weight) &&
         close_enough(a.fade_weight, b.fade_weight);
}

void Animator::pose(const PoseKey& key) {
  // Compared with the key last posed, not last frame's: slow drifts add up and are posed.
  if (posed_valid_ && looks_the_same(key, posed_) && !parts_moved_by_others()) return;
  const bool current = !key.fading || key.fade_weight > 0;
  const bool previous = key.fading && key.fade_weight < 1;
  if (current && key.current_weight < 1) sample(key, kCurrentA);
  if (current && key.current_weight > 0) sample(key, kCurrentB);
  if (previous && key.previous_weight < 1) sample(key, kPreviousA);
  if (previous && key.previous_weight > 0) sample(key, kPreviousB);
  write_parts(key);
  posed_ = key;
  posed_valid_ = true;
}

void Animator::deliver_root_motion() {
  const Targets targets(game_object(), this, true);
  bool handled = false;
  const Ref<Animator> self(this);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const Ref<Component>& r = targets[i];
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
  // Read after the events: their handlers may have moved the blend parameter.
  const Blend cur_blend = blend_of(cur, current_.state);
  Vec3 velocity = root_velocity(cur, current_, cur_blend);
  PoseKey key;
  key_of(cur_blend, current_, kCurrentA, key);
  if (fade_duration_ > 0) {
    const float w = std::clamp(fade_elapsed_ / fade_duration_, 0.0f, 1.0f);
    const AnimatorState& prev = controller_->states[static_cast<std::size_t>(previous_.state)];
    const Blend prev_blend = blend_of(prev, previous_.state);
    velocity = glm::mix(root_velocity(prev, previous_, prev_blend), velocity, w);
    key.fading = true;
    key.fade_weight = w;
    key_of(prev_blend, previous_, kPreviousA, key);
    if (fade_elapsed_ + kEps >= fade_duration_) fade_duration_ = fade_elapsed_ = 0;
  }
  delta_position_ = transform().rotation() * (velocity * dt);
  // The key holds the controller's clips: a handler that swaps the controller ends the frame.
  const AnimatorController* playing = controller_.get();
  deliver_root_motion();
  if (!self || controller_.get() != playing) return;
  pose(key);
}

}  // namespace recess
