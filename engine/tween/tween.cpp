/*
 * Runs timed changes on scene objects, each held as a record of closures that read a start value,
 * write an eased one and fire an end action. The builder functions at the bottom fill a record and
 * hand it to the scene's manager, which stores it in a reusable slot and returns a handle of slot
 * and generation. Cancelling, finishing or throwing only clears a live flag; advance recycles dead
 * slots after its pass, so actions may add or cancel tweens while it runs.
 */
#include "engine/tween/tween.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

#include <algorithm>
#include <memory>
#include <string>

namespace recess {

namespace {
void report_tween_error(const Ref<GameObject>& owner, bool delayed_call, const char* action,
                        const char* what) {
  std::string line = delayed_call ? "delayed call" : "tween";
  line += ".";
  line += action;
  if (const GameObject* o = owner.get()) line += " on \"" + o->name() + "\"";
  line += ": ";
  line += what;
  log::error(line);
}
}  // namespace

// Null for a default handle and for one whose tween has ended, so the builder calls below do
// nothing on a stale handle.
TweenManager::Data* Tween::data() const { return m_ ? m_->get(slot_, gen_) : nullptr; }

Tween& Tween::ease(Ease e) {
  if (auto* d = data()) d->ease = e;
  return *this;
}
Tween& Tween::delay(float s) {
  if (auto* d = data()) d->delay = s < 0 ? 0 : s;
  return *this;
}
Tween& Tween::on_complete(std::function<void()> f) {
  if (auto* d = data()) d->complete = std::move(f);
  return *this;
}
Tween& Tween::on_update(std::function<void(float)> f) {
  if (auto* d = data()) d->update = std::move(f);
  return *this;
}
Tween& Tween::ping_pong() {
  if (auto* d = data()) d->ping_pong = true;
  return *this;
}
bool Tween::active() const { return data() != nullptr; }
// Drops the closures at once, but the slot waits for the next advance to be recycled. Unlike
// cancelling by owner, this also stops a delayed call.
void Tween::cancel() const {
  if (auto* d = data()) {
    d->live = false;
    d->begin = nullptr;
    d->apply = nullptr;
    d->update = nullptr;
    d->complete = nullptr;
  }
}

// Slot 0 is a placeholder that no tween gets, so a default handle resolves to nothing. The
// generation tells apart tweens that used the same slot one after the other.
TweenManager::Data* TweenManager::get(std::uint32_t slot, std::uint32_t gen) {
  if (slot == 0 || slot >= slots_.size()) return nullptr;
  Data& d = slots_[slot];
  return d.live && d.generation == gen ? &d : nullptr;
}

Tween TweenManager::add(Data d) {
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slots_.emplace_back();
    slot = static_cast<std::uint32_t>(slots_.size() - 1);
  }
  // Each reuse raises the generation, so handles to the slot's previous tween stop matching. On
  // wrap-around 0 is skipped, as a default handle holds it.
  const std::uint32_t gen = slots_[slot].generation + 1;
  d.generation = gen == 0 ? 1 : gen;
  d.live = true;
  d.born_frame = Time::frame_count();
  // Made by an action that ran late: the time since that action was due has passed already.
  d.elapsed = Time::lateness();
  slots_[slot] = std::move(d);
  order_.push_back(slot);
  return Tween(this, slot, slots_[slot].generation);
}

namespace {
// Runs one tween action; on a throw, logs it with the owner's name and returns false. The
// owner is copied first: an action may add tweens and move the slot it came from.
template <class F>
bool guarded_action(const TweenManager::Data& d, const char* what, F&& f) {
  const Ref<GameObject> owner = d.owner;
  const bool delayed = d.delayed_call;
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    report_tween_error(owner, delayed, what, e.what());
  } catch (...) {
    report_tween_error(owner, delayed, what, "unknown error");
  }
  return false;
}
}  // namespace

void TweenManager::advance(double dt) {
  const std::uint64_t frame = Time::frame_count();
  // Walks a copy, because an action that adds a tween appends to order_ and could reallocate it in
  // the middle of the loop.
  scratch_.assign(order_.begin(), order_.end());
  for (std::uint32_t slot : scratch_) {
    Data* d = &slots_[slot];
    if (!d->live || d->born_frame == frame) continue;
    if (d->has_owner && !d->owner) {
      d->live = false;
      continue;
    }
    d->elapsed += dt;
    const double delay = d->delay;
    if (d->delayed_call) {
      if (d->elapsed >= delay - Time::kEpsilon) {
        // Marked dead and moved out first, so the call finds its own handle inactive. Time past
        // the delay goes along as lateness: with a delay of 1 and 1.02 elapsed, a tween made
        // inside starts 0.02 s in.
        d->live = false;
        auto f = std::move(d->complete);
        if (f) Time::run_late(d->elapsed - delay, [&] { guarded_action(*d, "call", f); });
      }
      continue;
    }
    if (d->elapsed < delay - Time::kEpsilon) continue;
    // The start value is read after the delay, just before the first apply, so a tween waiting
    // behind another starts from where that one left the object.
    if (!d->started) {
      d->started = true;
      if (d->begin && !guarded_action(*d, "begin", d->begin)) slots_[slot].live = false;
      d = &slots_[slot];
      if (!d->live) continue;
    }
    double run = std::max(0.0, d->elapsed - delay);
    const double length = d->duration;
    bool done = run >= length - Time::kEpsilon;
    // With a length of 0.5 and run at 0.7, one leg comes off: run becomes 0.2, the direction
    // flips, and t is 0.4, read as 0.6 on the way back. Zero length is kept out, since the loop
    // below would never end.
    if (done && d->ping_pong && length > 0) {
      // Fold the overshoot back into the next leg.
      while (run >= length - Time::kEpsilon) {
        run -= length;
        d->forward = !d->forward;
      }
      d->elapsed = delay + std::max(0.0, run);
      done = false;
    }
    // Exactly 1 on the last frame, however far the time overshot, so that a curve ending at 1
    // makes the lerp write its target itself.
    const float t = done ? 1.0f : static_cast<float>(length > 0 ? run / length : 1.0);
    const float leg = d->ping_pong && !d->forward ? 1.0f - t : t;
    const float eased = evaluate(d->ease, leg);
    if (d->apply && !guarded_action(*d, "apply", [&] { d->apply(eased); })) slots_[slot].live = false;
    d = &slots_[slot];
    if (!d->live) continue;
    if (d->update && !guarded_action(*d, "on_update", [&] { d->update(eased); }))
      slots_[slot].live = false;
    d = &slots_[slot];
    if (!d->live) continue;
    if (done) {
      // Dead before the on-complete runs, so inside it is_tweening no longer counts this tween.
      // The overshoot is passed on as lateness, which lets a chained tween start that much in.
      d->live = false;
      auto f = std::move(d->complete);
      d->begin = nullptr;
      d->apply = nullptr;
      d->update = nullptr;
      if (f) Time::run_late(run - length, [&] { guarded_action(*d, "on_complete", f); });
    }
  }
  // Release finished slots, keeping the start order of the rest.
  std::size_t w = 0;
  // Recycling waits until here so that no slot still in scratch_ goes to a new tween during the
  // pass. The reset releases closures and owner but keeps the generation, which add must raise on
  // the next use.
  for (std::uint32_t slot : order_) {
    if (slots_[slot].live) {
      order_[w++] = slot;
    } else {
      Data& d = slots_[slot];
      const std::uint32_t gen = d.generation;
      d = Data{};
      d.generation = gen;
      free_.push_back(slot);
    }
  }
  order_.resize(w);
}

// Only marks records and leaves order_ alone, so an action may call it during advance.
void TweenManager::cancel(const GameObject& owner) {
  for (std::uint32_t slot : order_) {
    Data& d = slots_[slot];
    if (d.live && !d.delayed_call && d.has_owner && d.owner.get() == &owner) {
      d.live = false;
      d.complete = nullptr;
    }
  }
}

bool TweenManager::is_tweening(const GameObject& owner) const {
  for (std::uint32_t slot : order_) {
    const Data& d = slots_[slot];
    if (d.live && !d.delayed_call && d.has_owner && d.owner.get() == &owner) return true;
  }
  return false;
}

void TweenManager::clear() {
  // Puts the placeholder back; without it the next tween would get slot 0, which get refuses.
  slots_.assign(1, Data{});
  free_.clear();
  order_.clear();
}

// Tests the flag because cancelled records stay listed until the next advance. Delayed calls count
// too.
std::size_t TweenManager::live_count() const {
  std::size_t n = 0;
  for (std::uint32_t slot : order_) n += slots_[slot].live ? 1 : 0;
  return n;
}

namespace tween {

namespace {
TweenManager::Data base(GameObject& o, float duration) {
  TweenManager::Data d;
  d.owner = Ref<GameObject>(&o);
  d.has_owner = true;
  d.duration = duration < 0 ? 0 : duration;
  return d;
}

template <class V>
Tween lerp_tween(GameObject& o, float duration, std::function<V()> read, V to,
                 std::function<void(V)> write) {
  // Shared by begin, which fills it, and apply, which reads it; captured by value, each closure
  // would have its own copy.
  auto from = std::make_shared<V>();
  TweenManager::Data d = base(o, duration);
  d.begin = [from, read = std::move(read)] { *from = read(); };
  // The last frame lands on the target itself: from + (to - from) * 1 is not always `to`.
  d.apply = [from, to, write = std::move(write)](float e) {
    write(e == 1.0f ? to : *from + (to - *from) * e);
  };
  return tweens_of(o.scene()).add(std::move(d));
}

// Moves one coordinate; the others keep whatever they are when each frame applies.
Tween axis_tween(GameObject& o, float to, float duration, int axis, bool local) {
  Ref<GameObject> r(&o);
  return lerp_tween<float>(
      o, duration,
      [r, axis, local] {
        const Vec3 p = local ? r->transform().local_position() : r->transform().position();
        return p[axis];
      },
      to,
      [r, axis, local](float v) {
        Transform& t = r->transform();
        Vec3 p = local ? t.local_position() : t.position();
        p[axis] = v;
        if (local) {
          t.set_local_position(p);
        } else {
          t.set_position(p);
        }
      });
}

Tween euler_tween(GameObject& o, Vec3 target, float duration, bool local) {
  Ref<GameObject> r(&o);
  auto from = std::make_shared<Vec3>();
  auto to = std::make_shared<Vec3>();
  TweenManager::Data d = base(o, duration);
  // The end angles are worked out here because they depend on the start: from 350 to a target of
  // 10 gives 370, a turn of 20 degrees and not 340 back.
  d.begin = [r, from, to, target, local] {
    *from = local ? r->transform().local_euler_angles() : r->transform().euler_angles_world();
    for (int i = 0; i < 3; ++i) (*to)[i] = (*from)[i] + delta_angle((*from)[i], target[i]);
  };
  d.apply = [r, from, to, local](float e) {
    const Quat q = euler(*from + (*to - *from) * e);
    if (local) {
      r->transform().set_local_rotation(q);
    } else {
      r->transform().set_rotation(q);
    }
  };
  return tweens_of(o.scene()).add(std::move(d));
}
}  // namespace

Tween move(GameObject& o, Vec3 to, float duration) {
  Ref<GameObject> r(&o);
  return lerp_tween<Vec3>(
      o, duration, [r] { return r->transform().position(); }, to,
      [r](Vec3 v) { r->transform().set_position(v); });
}

Tween move_local(GameObject& o, Vec3 to, float duration) {
  Ref<GameObject> r(&o);
  return lerp_tween<Vec3>(
      o, duration, [r] { return r->transform().local_position(); }, to,
      [r](Vec3 v) { r->transform().set_local_position(v); });
}

Tween move_x(GameObject& o, float to, float duration) { return axis_tween(o, to, duration, 0, false); }
Tween move_local_x(GameObject& o, float to, float duration) {
  return axis_tween(o, to, duration, 0, true);
}
Tween move_local_y(GameObject& o, float to, float duration) {
  return axis_tween(o, to, duration, 1, true);
}
Tween move_local_z(GameObject& o, float to, float duration) {
  return axis_tween(o, to, duration, 2, true);
}

Tween rotate(GameObject& o, Vec3 euler_to, float duration) {
  return euler_tween(o, euler_to, duration, false);
}
Tween rotate_local(GameObject& o, Vec3 euler_to, float duration) {
  return euler_tween(o, euler_to, duration, true);
}

// Multiplying on the right of the stored start rotation makes the axis local. The angle itself is
// scaled, so 720 degrees gives two full turns.
Tween rotate_around(GameObject& o, Vec3 axis, float degrees, float duration) {
  Ref<GameObject> r(&o);
  auto from = std::make_shared<Quat>();
  TweenManager::Data d = base(o, duration);
  d.begin = [r, from] { *from = r->transform().local_rotation(); };
  d.apply = [r, from, axis, degrees](float e) {
    r->transform().set_local_rotation(*from * angle_axis(degrees * e, axis));
  };
  return tweens_of(o.scene()).add(std::move(d));
}

Tween scale(GameObject& o, Vec3 to, float duration) {
  Ref<GameObject> r(&o);
  return lerp_tween<Vec3>(
      o, duration, [r] { return r->transform().local_scale(); }, to,
      [r](Vec3 v) { r->transform().set_local_scale(v); });
}

Tween alpha(CanvasGroup& group, float to, float duration) {
  Ref<CanvasGroup> g(&group);
  return lerp_tween<float>(
      group.game_object(), duration, [g] { return g->alpha; }, to, [g](float v) { g->alpha = v; });
}

Tween alpha(Image& image, float to, float duration) {
  Ref<Image> im(&image);
  return lerp_tween<float>(
      image.game_object(), duration, [im] { return im->color.a; }, to,
      [im](float v) { im->color.a = v; });
}

Tween value(GameObject& owner, float from, float to, float duration, std::function<void(float)> set) {
  return lerp_tween<float>(owner, duration, [from] { return from; }, to, std::move(set));
}

Tween value(GameObject& owner, Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> set) {
  return lerp_tween<Vec3>(owner, duration, [from] { return from; }, to, std::move(set));
}

Tween value(GameObject& owner, Color from, Color to, float duration, std::function<void(Color)> set) {
  auto f = [from] { return Vec4(from.r, from.g, from.b, from.a); };
  return lerp_tween<Vec4>(owner, duration, f, Vec4(to.r, to.g, to.b, to.a),
                          [set = std::move(set)](Vec4 v) { set(Color{v.x, v.y, v.z, v.w}); });
}

// Keeps f in the on-complete field, so calling on_complete on the returned handle would replace
// it. Ease, ping-pong and on-update have no effect, as advance finishes with delayed calls before
// it reaches them.
Tween delayed_call(GameObject& owner, float seconds, std::function<void()> f) {
  TweenManager::Data d = base(owner, 0);
  d.delayed_call = true;
  d.delay = seconds < 0 ? 0 : seconds;
  d.complete = std::move(f);
  return tweens_of(owner.scene()).add(std::move(d));
}

void cancel(GameObject& o) { tweens_of(o.scene()).cancel(o); }
bool is_tweening(const GameObject& o) { return tweens_of(o.scene()).is_tweening(o); }

}  // namespace tween
}  // namespace recess
