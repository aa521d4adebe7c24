// The frame, in one place. Every driver (headless, the window, the page, the tests) runs this
// same loop; only where the frame time and the input come from differs.
//
//   (1) take the input snapshot and dispatch the UI buttons from it
//   (2) dt = min(real frame time, 1/3 s) times the time scale; then the game's pointer, its
//       edges kept across pauses (a press held into a pause ends there, a finger still down
//       after it is a new press), drives the joysticks and the collider presses (not while
//       paused: game objects do not answer then)
//   (3) physics: accumulate dt; per whole fixed step of 0.02 s run the components' physics-step
//       hooks, step the world, deliver trigger and collision events
//   (4) start hooks due
//   (5) per-frame hooks of enabled components on active objects, in creation order
//   (6) timed routines whose waits are over
//   (7) tweens and delayed calls, by dt; then the scene's systems' frame steps (particles)
//   (8) a requested scene load: finish the frame, destroy the scene, build the new one
//
// While paused (focus lost, an ad on screen, the pause panel) only (1) and (8) run: buttons still
// work, and neither scaled nor unscaled game time advances. A press held into a pause ends for
// the game when it runs again; a finger still down then is a new press (PauseEdges).
#pragma once

#include "engine/input/input.h"
#include "engine/input/pause_edges.h"

#include <cstdint>

namespace recess {

class FrameLoop {
 public:
  // kDisplay: the platform lost what it draws on (a browser dropped the page's WebGL context).
  enum PauseReason : std::uint32_t { kFocus = 1, kAd = 2, kPanel = 4, kDisplay = 8 };

  // `now` is the driver's clock in seconds (frame / fps headless, a monotonic clock on the
  // desktop); game time follows it, less the time spent paused.
  void frame(double now, const InputSnapshot& input);
  void set_paused(PauseReason reason, bool paused);
  // The loop whose frame runs now, or ran last: how game code reaches the pause (the pause
  // panel) without knowing the driver. A documented singleton slot, main thread only; empty
  // before any frame and once that loop is gone.
  static FrameLoop* running();
  FrameLoop() = default;
  FrameLoop(const FrameLoop&) = default;
  FrameLoop& operator=(const FrameLoop&) = default;
  ~FrameLoop();
  bool paused() const { return pause_ != 0; }
  bool paused_by(PauseReason r) const { return (pause_ & r) != 0; }
  // Starts game time from zero at driver time `now`.
  void reset(double now);
  // Hook for systems the engine itself does not know (the ads overlay): runs in step (1).
  using InputFilter = bool (*)(void* user, const InputSnapshot&);
  void set_input_filter(InputFilter f, void* user) {
    filter_ = f;
    filter_user_ = user;
  }

 private:
  double last_now_ = 0;
  bool started_ = false;
  double physics_accumulator_ = 0;
  std::uint32_t pause_ = 0;
  InputFilter filter_ = nullptr;
  void* filter_user_ = nullptr;
  PauseEdges pause_edges_;
};

}  // namespace recess
