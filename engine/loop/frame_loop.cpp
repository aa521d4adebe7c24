#include "engine/loop/frame_loop.h"

#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "engine/ui/joystick.h"
#include "engine/ui/ui.h"

#include <algorithm>

namespace recess {

namespace {
FrameLoop* g_running = nullptr;
}  // namespace

FrameLoop* FrameLoop::running() { return g_running; }

FrameLoop::~FrameLoop() {
  if (g_running == this) g_running = nullptr;
}

void FrameLoop::reset(double now) {
  last_now_ = now;
  started_ = true;
  physics_accumulator_ = 0;
}

void FrameLoop::set_paused(PauseReason reason, bool paused) {
  if (paused) {
    pause_ |= reason;
  } else {
    pause_ &= ~static_cast<std::uint32_t>(reason);
  }
}

void FrameLoop::frame(double now, const InputSnapshot& input) {
  g_running = this;
  if (!started_) reset(now);
  SceneManager& scenes = SceneManager::get();
  Time::State& t = Time::s();
  const double real = std::clamp(now - last_now_, 0.0, Time::kMaxFrame);
  last_now_ = now;

  // (1) input: buttons take the pointer as it is, paused or not; the game's components, the
  // joysticks and collider presses take it with its edges kept across pauses.
  const bool taken = filter_ && filter_(filter_user_, input);
  Input::set(taken ? InputSnapshot{} : input);
  // What the hooks see: the pointer held to the screen (a copy: the game's view is set below).
  const InputSnapshot held = Input::current();
  Scene* scene = scenes.active();
  if (scene && !taken) ui::process_buttons(*scene, held, now);
  if (paused() || taken) pause_edges_.paused();

  if (!paused()) {
    const InputSnapshot game_input = taken ? InputSnapshot{} : pause_edges_.running(held);
    Input::set(game_input);
    // (2) time
    ++t.frame;
    t.unscaled_delta = static_cast<float>(real);
    t.unscaled_time += real;
    const double dt = real * t.scale;
    t.delta = static_cast<float>(dt);
    t.time += dt;

    if (scene && !taken) {
      Joystick::process_all(*scene, game_input);
      input::process_collider_presses(*scene, game_input);
    }

    if (scene) {
      // (3) physics
      physics_accumulator_ += dt;
      while (physics_accumulator_ >= Time::kFixedStep - Time::kEpsilon) {
        physics_accumulator_ -= Time::kFixedStep;
        t.fixed_time = t.time - physics_accumulator_;
        t.in_fixed = true;
        t.delta = Time::kFixedStep;
        scene->run_fixed_updates();
        // By index: a handler run inside a step may make the scene's first particle system or
        // tween, and with it a new scene system.
        for (std::size_t i = 0; i < scene->systems().size(); ++i)
          scene->systems()[i]->fixed_step(Time::kFixedStep);
        t.in_fixed = false;
        t.delta = static_cast<float>(dt);
      }
      // (4) .. (7)
      scene->run_starts();
      scene->run_updates();
      scene->routines().resume_due();
      if (auto* tweens = scene->find_system<SceneTweens>()) tweens->manager.advance(dt);
      for (std::size_t i = 0; i < scene->systems().size(); ++i)
        scene->systems()[i]->frame_step(static_cast<float>(dt));
      scene->collect_garbage();
    }
  } else {
    t.unscaled_delta = 0;
    t.delta = 0;
  }

  // (8) scene load
  if (scenes.load_pending()) {
    scenes.apply_pending();
    physics_accumulator_ = 0;
    input::reset_collider_presses();
  }
}

}  // namespace recess
