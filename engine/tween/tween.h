// Tweening facility: position, rotation, scale, alpha and plain values over a duration with an
// ease curve, a start delay, an on-update and an on-complete action; delayed calls; cancelling
// by object; ping-pong loops. All of it runs in scaled time, in step (7) of the frame.
//
// A tween starts counting in the frame after it is created. It reads its start value when it
// begins (after its delay), sets the exact target in the frame its time runs out (elapsed within
// 1e-6 s of its length), then runs its on-complete. Time left over past the delay counts, so
// chained tweens end exactly on time. cancel(object) drops the object's tweens without running
// their on-completes and leaves delayed calls alone. A tween whose object is destroyed is
// dropped silently. An action that throws is logged with the object's name and its tween is
// dropped; the frame goes on.
//
//   tween::move_local(obj, {0, 2, 0}, 0.5f).ease(Ease::OutBack).delay(1).on_complete(f);
#pragma once

#include "engine/core/math.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene.h"
#include "engine/tween/ease.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace recess {

class GameObject;
class TweenManager;
class CanvasGroup;
class Image;

class Tween;

class TweenManager {
 public:
  struct Data {
    Ref<GameObject> owner;
    bool has_owner = false;
    bool delayed_call = false;
    bool started = false;
    bool ping_pong = false;
    bool forward = true;
    Ease ease = Ease::Linear;
    float duration = 0;
    float delay = 0;
    double elapsed = 0;
    std::uint64_t born_frame = 0;
    std::uint32_t generation = 1;
    bool live = false;
    std::function<void()> begin;        // reads the start value
    std::function<void(float)> apply;   // sets the value at an eased progress
    std::function<void(float)> update;
    std::function<void()> complete;
  };

  TweenManager() = default;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  Tween add(Data d);
  // dt in double: summing float frame times drifts by more than the 1e-6 s end tolerance over
  // long tweens (a 100 s tween at 50 fps ended a frame late).
  void advance(double dt);
  void cancel(const GameObject& owner);
  bool is_tweening(const GameObject& owner) const;
  void clear();
  std::size_t live_count() const;

 private:
  friend class Tween;
  Data* get(std::uint32_t slot, std::uint32_t gen);
  // A deque, so that a callback adding tweens never moves the tween that is running it.
  std::deque<Data> slots_ = std::deque<Data>(1);
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> order_;
  std::vector<std::uint32_t> scratch_;
};

// A scene's tweens and delayed calls, kept as a system of the scene: the scene clears them as
// it tears down (their on-complete actions never run) and the frame loop advances them.
class SceneTweens : public SceneSystem {
 public:
  explicit SceneTweens(Scene&) {}
  void tear_down() override { manager.clear(); }
  TweenManager manager;
};

// The scene's tweens, made on first use.
inline TweenManager& tweens_of(Scene& scene) { return scene.system<SceneTweens>().manager; }

// A handle to a running tween, also its builder. Stale once the tween ends.
class Tween {
 public:
  Tween() = default;
  Tween(TweenManager* m, std::uint32_t slot, std::uint32_t gen) : m_(m), slot_(slot), gen_(gen) {}
  Tween& ease(Ease e);
  Tween& delay(float seconds);
  Tween& on_complete(std::function<void()> f);
  // Called after every application with the eased progress (0..1 for most curves).
  Tween& on_update(std::function<void(float)> f);
  // Runs back and forth until cancelled; the on-complete never runs.
  Tween& ping_pong();
  bool active() const;
  void cancel() const;

 private:
  TweenManager::Data* data() const;
  TweenManager* m_ = nullptr;
  std::uint32_t slot_ = 0, gen_ = 0;
};

namespace tween {

Tween move(GameObject& o, Vec3 to, float duration);
Tween move_local(GameObject& o, Vec3 to, float duration);
Tween move_x(GameObject& o, float to, float duration);
Tween move_local_x(GameObject& o, float to, float duration);
Tween move_local_y(GameObject& o, float to, float duration);
Tween move_local_z(GameObject& o, float to, float duration);
// World or local Euler target; each angle turns the shorter way.
Tween rotate(GameObject& o, Vec3 euler_to, float duration);
Tween rotate_local(GameObject& o, Vec3 euler_to, float duration);
// Turns by `degrees` about a local axis.
Tween rotate_around(GameObject& o, Vec3 axis, float degrees, float duration);
Tween scale(GameObject& o, Vec3 to, float duration);
Tween alpha(CanvasGroup& group, float to, float duration);
Tween alpha(Image& image, float to, float duration);
Tween value(GameObject& owner, float from, float to, float duration, std::function<void(float)> set);
Tween value(GameObject& owner, Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> set);
Tween value(GameObject& owner, Color from, Color to, float duration, std::function<void(Color)> set);
// Calls f after `seconds` of scaled time; not dropped by cancel(object).
Tween delayed_call(GameObject& owner, float seconds, std::function<void()> f);
void cancel(GameObject& o);
bool is_tweening(const GameObject& o);

}  // namespace tween

}  // namespace recess
