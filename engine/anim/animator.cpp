/*
 * Drives a figure's animation from game code: setters write typed parameter values, and update()
 * turns them into a state, events, root motion and a pose once per frame. compiled_ owns the
 * tables that params_ and machine_ point into, so set_controller() replaces all three together.
 * Event and movement handlers run in the middle of update() and may destroy this component or give
 * it another controller, so the code holds handles to itself and checks them after the calls.
 * delta_position_ carries the frame's displacement to those handlers and to the fallback that
 * moves the transform.
 */
#include "engine/anim/animator.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"

#include <algorithm>
#include <array>
#include <utility>

namespace recess {

namespace {

// The components an animator calls back, taken before the first call: handlers may add, destroy
// or disable components. Figures carry a handful, so the list lives on the stack.
class Targets {
 public:
  // With movers_only, only components still handling root motion: a component gives that up
  // for good on its first call, so leaving the others out changes nothing.
  Targets(GameObject& object, const Component* self, bool movers_only = false) {
    for (auto& c : object.components()) {
      // A destroyed component can still be in the object's list, so it is tested here as well as
      // before each call.
      if (c.get() == self || c->destroyed()) continue;
      if (movers_only && !c->wants_animator_move()) continue;
      // The first twelve handles go inline and later ones to more_, in component order: the 13th
      // arrives with n_ at 12 and becomes more_[0].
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
    // Mirrors the split made in the constructor: index 12 reads more_[12 - 12], its first entry.
    return i < inline_.size() ? inline_[i] : more_[i - inline_.size()];
  }

 private:
  std::array<Ref<Component>, 12> inline_;
  std::vector<Ref<Component>> more_;
  std::size_t n_ = 0;
};

}  // namespace

void Animator::set_controller(ControllerPtr controller) {
  controller_ = std::move(controller);
  // Back to rest first, so the next controller measures its rest pose from the build pose.
  pose_.reset();
  // A movement handler may call this in the middle of a frame; with the displacement at zero,
  // deliver_root_motion() then leaves the transform alone.
  delta_position_ = {0, 0, 0};
  // Assigned before the resets below, because params_ and machine_ keep plain pointers to the
  // compiled form and rely on compiled_ to keep it alive.
  compiled_ = controller_ ? CompiledController::of(*controller_) : nullptr;
  params_.reset(compiled_.get());
  // The hook is a plain function pointer, so the lambda captures nothing and gets the animator
  // back through the context argument.
  params_.on_missing(this, [](const void* self, std::string_view name) {
    static_cast<const Animator*>(self)->warn_parameter(name);
  });
  machine_.reset(compiled_.get());
}

void Animator::warn_parameter(std::string_view name) const {
  if (!params_.first_warning(name)) return;
  log::warning("Animator on \"" + game_object().name() + "\": parameter \"" + std::string(name) +
               "\" does not exist");
}

// A successful write marks the slot even when the value stays the same, which makes the state
// machine test its transitions again. Null means nothing was written, and callers skip the
// assignment.
AnimatorParameters::Value* Animator::write(std::string_view name, ParameterType type) {
  AnimatorParameters::Value* v = params_.write(name, type);
  if (!v) warn_parameter(name);
  return v;
}

const AnimatorParameters::Value* Animator::read(std::string_view name, ParameterType type) const {
  const AnimatorParameters::Value* v = params_.read(name, type);
  if (!v) warn_parameter(name);
  return v;
}

int Animator::slot_of(ParameterRef& r) const {
  const auto& held = r.resolved_for;
  // Neither side ordering before the other means both share one control block, so the slot is
  // still good. An empty reference and an animator without a controller also compare equal, which
  // leaves the slot at -1.
  if (held.owner_before(compiled_) || compiled_.owner_before(held)) {
    r.slot = params_.slot(r.name);
    r.resolved_for = compiled_;
  }
  return r.slot;
}

AnimatorParameters::Value* Animator::write(ParameterRef& r, ParameterType type) {
  AnimatorParameters::Value* v = params_.write_at(slot_of(r), type);
  if (!v) warn_parameter(r.name);
  return v;
}

void Animator::set_float(ParameterRef& parameter, float value) {
  if (auto* p = write(parameter, ParameterType::Float)) {
    p->f = value;
    // A direct set drops the spring's speed, so a later damped write starts from rest.
    p->velocity = 0;
  }
}

void Animator::set_float(ParameterRef& parameter, float target, float damp_time, float dt) {
  if (auto* p = write(parameter, ParameterType::Float))
    AnimatorParameters::damp(*p, target, damp_time, dt);
}

float Animator::get_float(ParameterRef& parameter) {
  const auto* p = params_.read_at(slot_of(parameter), ParameterType::Float);
  if (!p) warn_parameter(parameter.name);
  return p ? p->f : 0.0f;
}

void Animator::set_bool(ParameterRef& parameter, bool value) {
  if (auto* p = write(parameter, ParameterType::Bool)) p->b = value;
}

void Animator::set_float(std::string_view name, float value) {
  if (auto* p = write(name, ParameterType::Float)) {
    p->f = value;
    p->velocity = 0;
  }
}

void Animator::set_float(std::string_view name, float target, float damp_time, float dt) {
  if (auto* p = write(name, ParameterType::Float)) AnimatorParameters::damp(*p, target, damp_time, dt);
}

float Animator::get_float(std::string_view name) const {
  const auto* p = read(name, ParameterType::Float);
  return p ? p->f : 0.0f;
}

void Animator::set_integer(std::string_view name, int value) {
  // Types must match exactly: an integer write to a float parameter changes nothing and only
  // warns.
  if (auto* p = write(name, ParameterType::Int)) p->i = value;
}

int Animator::get_integer(std::string_view name) const {
  const auto* p = read(name, ParameterType::Int);
  return p ? p->i : 0;
}

void Animator::set_bool(std::string_view name, bool value) {
  if (auto* p = write(name, ParameterType::Bool)) p->b = value;
}

bool Animator::get_bool(std::string_view name) const {
  const auto* p = read(name, ParameterType::Bool);
  return p ? p->b : false;
}

void Animator::set_trigger(std::string_view name) {
  // Triggers share the bool field, but the type check keeps set_bool() and get_bool() away from
  // them.
  if (auto* p = write(name, ParameterType::Trigger)) p->b = true;
}

void Animator::reset_trigger(std::string_view name) {
  if (auto* p = write(name, ParameterType::Trigger)) p->b = false;
}

bool Animator::get_trigger(std::string_view name) const {
  const auto* p = read(name, ParameterType::Trigger);
  return p ? p->b : false;
}

// Looks at the name alone, whatever its type, and logs no warning, so it suits optional
// parameters.
bool Animator::has_parameter(std::string_view name) const { return params_.find(name) != nullptr; }

std::string Animator::current_state() const {
  if (!compiled_ || machine_.current().state < 0) return {};
  return compiled_->state(machine_.current().state).name;
}

void Animator::play(const std::string& state, float normalized_time) {
  if (!compiled_) return;
  const int i = compiled_->state_index(state);
  // An unknown name leaves the current playback running untouched.
  if (i < 0) {
    log::warning("Animator on \"" + game_object().name() + "\": no state \"" + state + "\"");
    return;
  }
  machine_.play(i, normalized_time);
}

void Animator::cross_fade(const std::string& state, float duration) {
  if (!compiled_) return;
  const int i = compiled_->state_index(state);
  if (i < 0) {
    log::warning("Animator on \"" + game_object().name() + "\": no state \"" + state + "\"");
    return;
  }
  machine_.enter(i, duration);
}

bool Animator::raise_events(const AnimatorStateMachine::Blend& b) {
  // due_ stays filled after the return: update() tests it to learn whether handlers may have run.
  machine_.due_events(b, due_);
  if (due_.empty()) return true;
  // The names live in the clips: keep them alive should a handler swap the controller.
  const std::shared_ptr<const CompiledController> keep = compiled_;
  // Handlers may destroy or disable components: take a snapshot of handles first.
  const Targets targets(game_object(), this);
  const Ref<Animator> self(this);
  for (std::size_t k = 0; k < due_.size(); ++k) {
    const std::string* name = due_[k];
    for (std::size_t i = 0; i < targets.size(); ++i) {
      const Ref<Component>& r = targets[i];
      Component* c = r.get();
      // Tested before every call, since a handler earlier in this loop may have destroyed or
      // disabled this component.
      if (!c || !c->is_active_and_enabled()) continue;
      guarded(*c, "on_animation_event", [&] { c->on_animation_event(*name); });
    }
    // Checked once the event has reached the whole snapshot and before the loop touches due_
    // again, which belongs to the animator.
    if (!self) return false;
  }
  return true;
}

void Animator::deliver_root_motion() {
  // Most figures have one component that moves them (a runner's steering): no snapshot to take.
  Component* only = nullptr;
  int movers = 0;
  for (const auto& c : game_object().components()) {
    if (c.get() == this || c->destroyed() || !c->wants_animator_move()) continue;
    only = c.get();
    // Two is enough to know that a snapshot is needed, so counting stops there.
    if (++movers > 1) break;
  }
  if (movers <= 1) {
    bool handled = false;
    // A disabled mover is not called and counts as not handling the motion, so the animator moves
    // the transform itself.
    if (only && only->is_active_and_enabled()) {
      const Ref<Component> r(only);
      const Ref<Animator> self(this);
      guarded(*only, "on_animator_move", [&] { only->on_animator_move(); });
      if (!self) return;
      // Asked after the call, because a component that does not handle root motion gives up the
      // flag during it. The handle is tested first, as the handler may have destroyed its own
      // component.
      handled = r && only->wants_animator_move();
    }
    if (!handled && apply_root_motion && delta_position_ != Vec3{0, 0, 0})
      transform().set_position(transform().position() + delta_position_);
    return;
  }
  const Targets targets(game_object(), this, true);
  bool handled = false;
  const Ref<Animator> self(this);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const Ref<Component>& r = targets[i];
    Component* c = r.get();
    if (!c || !c->is_active_and_enabled() || !c->wants_animator_move()) continue;
    guarded(*c, "on_animator_move", [&] { c->on_animator_move(); });
    // One component still handling the motion is enough to stop the animator from adding the
    // displacement a second time.
    if (r && c->wants_animator_move()) handled = true;
    if (!self) return;
  }
  if (!handled && apply_root_motion && delta_position_ != Vec3{0, 0, 0})
    transform().set_position(transform().position() + delta_position_);
}

void Animator::update() {
  if (!machine_.playing()) return;
  const float dt = Time::delta_time();

  // Transitions come before the advance, so a state entered here already plays this frame's time.
  machine_.try_transitions(params_);
  const AnimatorStateMachine::Blend passed = machine_.advance(dt, speed, params_);
  if (!raise_events(passed)) return;  // an event handler destroyed us
  machine_.played();
  if (!machine_.playing()) return;  // or took the controller away

  // Read again after events: their handlers may have moved the blend parameter.
  const AnimatorStateMachine::Playback& cur = machine_.current();
  // With no events due no handler ran, and the blend from advance() still holds. Otherwise it is
  // picked afresh, since a handler may also have changed the state or the controller whose clips
  // it points at.
  const AnimatorStateMachine::Blend cur_blend =
      due_.empty() ? passed : machine_.blend_of(cur, params_);
  Vec3 velocity = machine_.root_velocity(cur, cur_blend, speed, params_);
  PoseBlender::Key key;
  PoseBlender::put(key, PoseBlender::kCurrentA, cur_blend.a, cur_blend.b, cur_blend.w,
                   cur.normalized);
  if (machine_.fading()) {
    // This call may end the fade, so it sits inside the fading() test and the last fading frame is
    // still blended using its weight.
    const float w = machine_.fade_weight_and_settle();
    const AnimatorStateMachine::Playback& prev = machine_.previous();
    const AnimatorStateMachine::Blend prev_blend = machine_.blend_of(prev, params_);
    // The weight belongs to the current state: at 0.25, a previous speed of 2 and a current one of
    // 4 give 2.5.
    velocity = glm::mix(machine_.root_velocity(prev, prev_blend, speed, params_), velocity, w);
    key.fading = true;
    key.fade_weight = w;
    PoseBlender::put(key, PoseBlender::kPreviousA, prev_blend.a, prev_blend.b, prev_blend.w,
                     prev.normalized);
  }
  // Playback speed is already in the velocity, so only the frame time is applied: 3 units a second
  // over 0.02 seconds gives 0.06, turned by the object's rotation.
  delta_position_ = transform().rotation() * (velocity * dt);
  // The key holds the controller's clips: a handler that swaps the controller ends the frame.
  const CompiledController* playing = compiled_.get();
  const Ref<Animator> self(this);
  deliver_root_motion();
  if (!self || compiled_.get() != playing) return;
  pose_.pose(game_object(), *playing, key, sample_poses);
}

}  // namespace recess
