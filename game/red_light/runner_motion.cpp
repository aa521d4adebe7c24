#include "game/red_light/runner_motion.h"

#include <algorithm>

namespace game {

void SteerRunner(recess::Animator& animator, recess::Transform& body, float horizontal,
                 float vertical, float animationSpeed, float rotationspeed, float dt) {
  const recess::Vec3 input = recess::clamp_magnitude({horizontal, 0, vertical}, 1.0f);
  animator.set_float("AnimationSpeed", animationSpeed);
  if (animationSpeed > 0.1f) animator.set_float("Input Magnitude", glm::length(input), 2.0f, dt);
  if (input.x != 0 || input.z != 0) {
    animator.set_bool("IsMoving", true);
    const recess::Quat target = recess::look_rotation(input, recess::kUp);
    body.set_rotation(recess::rotate_towards(body.rotation(), target, rotationspeed * dt));
  }
}

float SlowDown(float animationSpeed, float dt) {
  return recess::lerp(animationSpeed, 0.0f, std::clamp(8.2f * dt, 0.0f, 1.0f));
}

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
