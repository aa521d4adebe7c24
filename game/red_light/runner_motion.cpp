/*
 * Turns an input direction into animator parameters and a limited turn of the body, and supplies
 * the speed decay, red-light verdict and outline colours. It keeps no state itself: each runner
 * passes in its own RunnerParameters and justOnce flag.
 */
#include "game/red_light/runner_motion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game {

namespace {
// Stricter than ==: 0.0 and -0.0 differ, which merely costs a fresh calculation.
template <class T>
bool same_bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void SteerRunner(recess::Animator& animator, RunnerParameters& parameters, recess::Transform& body,
                 float horizontal, float vertical, float animationSpeed, float rotationspeed,
                 float dt) {
  const recess::Vec3 input = recess::clamp_magnitude({horizontal, 0, vertical}, 1.0f);
  animator.set_float(parameters.animationSpeed, animationSpeed);
  // At 0.1 or below the blend keeps its last value.
  if (animationSpeed > 0.1f)
    animator.set_float(parameters.inputMagnitude, glm::length(input), 2.0f, dt);
  // Without input the body keeps its facing, and IsMoving is not written.
  if (input.x != 0 || input.z != 0) {
    animator.set_bool(parameters.isMoving, true);
    RunnerParameters::Turn& turn = parameters.turn;
    if (!turn.has_target || !same_bits(turn.input, input)) {
      turn.input = input;
      turn.target = recess::look_rotation(input, recess::kUp);
      turn.has_target = true;
      // The checks below do not compare the target, so a new one must discard the old result here.
      turn.has_result = false;
    }
    const recess::Quat from = body.rotation();
    // At 600 degrees per second and 60 fps this allows 10 degrees a frame.
    const float max_degrees = rotationspeed * dt;
    if (!turn.has_result || !same_bits(turn.from, from) || !same_bits(turn.max_degrees, max_degrees)) {
      turn.from = from;
      turn.max_degrees = max_degrees;
      turn.result = recess::rotate_towards(from, turn.target, max_degrees);
      turn.has_result = true;
    }
    body.set_rotation(turn.result);
  }
}

// MainPlayer::MovingAt inverts this formula, so the two must change together.
float SlowDown(float animationSpeed, float dt) { return animationSpeed * std::exp(-kSlowDownRate * dt); }

bool CaughtMoving(float animationSpeed, bool& justOnce, int& color) {
  if (animationSpeed <= 0.1f) {
    color = 1;
    return false;
  }
  color = 0;
  const bool first = justOnce;
  justOnce = false;
  return first;
}

recess::Color OutlineColor(int picked) {
  switch (picked) {
    case 0: return {1, 0, 0, 1};
    case 1: return {0, 1, 0, 1};
    default: return {0.5f, 0.5f, 0.5f, 1};
  }
}

}  // namespace game
