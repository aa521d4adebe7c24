// The movement steps both kinds of runner share: playback speed, the damped run blend, and the
// turn towards the input direction. The clip's own displacement then moves the runner.
#pragma once

#include "engine/anim/animator.h"
#include "engine/scene/transform.h"

namespace game {

// What the steering keeps between frames: the runner controller's parameters it writes, and its
// last turn. A runner holds its input for a whole burst, and once it faces the input its turn
// starts from the rotation it ended on: the same inputs give the same turn, kept, not worked out
// again (compared bit for bit, so the result is exactly what the sums would give).
struct RunnerParameters {
  recess::ParameterRef animationSpeed{"AnimationSpeed"};
  recess::ParameterRef inputMagnitude{"Input Magnitude"};
  recess::ParameterRef isMoving{"IsMoving"};
  struct Turn {
    bool has_target = false, has_result = false;
    recess::Vec3 input{0, 0, 0};
    recess::Quat target{1, 0, 0, 0};
    recess::Quat from{1, 0, 0, 0};
    float max_degrees = 0;
    recess::Quat result{1, 0, 0, 0};
  } turn;
};

// Steers by the input (horizontal, 0, vertical) in world axes, clamped to length 1.
void SteerRunner(recess::Animator& animator, RunnerParameters& parameters, recess::Transform& body,
                 float horizontal, float vertical, float animationSpeed, float rotationspeed,
                 float dt);
// A released runner's playback speed decays towards 0 as a matter of game time: by the fraction
// 8.2 / 60 of its value in each sixtieth of a second (8.2 x frame time at 60 fps), so it falls to
// 0.1 kSlowDownToStill seconds after the release at any frame rate; a per-frame factor of
// 8.2 x frame time would let a runner at 30 fps stop sooner in game time than one at 240 fps.
inline constexpr float kSlowDownRate = 8.8126f;  // per second: -60 ln(1 - 8.2 / 60)
inline constexpr float kSlowDownToStill = 0.26128f;  // ln(10) / kSlowDownRate
float SlowDown(float animationSpeed, float dt);
// The red-light check inside the gaze volume: a runner still moving (speed above 0.1) shows red
// (0) and is to be shot the first time (clears `justOnce` and returns true); a still one shows
// green (1). The colour to show goes to `color`.
bool CaughtMoving(float animationSpeed, bool& justOnce, int& color);
// The runner's outline colours: red (caught), green (safe), grey (neutral).
recess::Color OutlineColor(int picked);

}  // namespace game
