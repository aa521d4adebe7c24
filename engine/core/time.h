// Game time: a documented singleton written only by the frame loop.
// Scaled time advances by the frame time times the time scale; unscaled time by the frame time.
// Both stop while the game is paused (focus lost, an ad on screen, the pause panel).
#pragma once

#include <cstdint>

namespace recess {

class Time {
 public:
  static constexpr float kFixedStep = 0.02f;   // physics step, scaled seconds
  static constexpr double kMaxFrame = 1.0 / 3.0;  // a longer real frame is cut to this
  static constexpr double kEpsilon = 1e-6;    // a wait or tween ends this close to its length

  static double time() { return s().time; }
  static double unscaled_time() { return s().unscaled_time; }
  static float delta_time() { return s().delta; }
  static float unscaled_delta_time() { return s().unscaled_delta; }
  static float time_scale() { return s().scale; }
  static void set_time_scale(float scale) { s().scale = scale < 0 ? 0 : scale; }
  static std::uint64_t frame_count() { return s().frame; }
  static bool in_fixed_step() { return s().in_fixed; }
  // The scaled time a physics step reaches while it runs (the frame's time otherwise): steps lie
  // on a grid of 0.02 s whatever the frame rate, so what a step hook does is a matter of game
  // time, not of how the frames fell.
  static double fixed_time() { return s().in_fixed ? s().fixed_time : s().time; }
  // How far past its due time the timed action now running is (a wait's routine resuming, a
  // delayed call or a tween's on-complete): 0 anywhere else. A wait, tween or delayed call made
  // in such an action counts from the moment the earlier one was due, so a chain of them keeps
  // its sum at any frame rate instead of adding up a frame's overshoot at each link.
  static double lateness() { return s().lateness; }

  // Frame-loop side.
  struct State {
    double time = 0, unscaled_time = 0;
    float delta = 0, unscaled_delta = 0;
    float scale = 1;
    std::uint64_t frame = 0;
    bool in_fixed = false;
    double fixed_time = 0;
    double lateness = 0;
  };
  // Runs f as a timed action `late` seconds past its due time (see lateness()).
  template <class F>
  static void run_late(double late, F&& f) {
    struct Restore {
      double before;
      ~Restore() { s().lateness = before; }
    } restore{s().lateness};
    s().lateness = late > 0 ? late : 0;
    f();
  }
  static State& s() {
    static State state;
    return state;
  }
  static void reset() { s() = State{}; }
};

}  // namespace recess
