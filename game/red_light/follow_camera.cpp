/*
 * Places the view exactly on its offset at the start, then closes part of the remaining gap each
 * frame.
 */
#include "game/red_light/follow_camera.h"

#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace game {

void FollowCamera::start() {
  if (!target) return;
  const recess::Vec3 at = target->position();
  transform().set_position(at + offset);
  transform().look_at(at + lookOffset);
}

void FollowCamera::update() {
  if (!target) return;
  const float dt = recess::Time::delta_time();
  // The share of the gap closed this frame: at sharpness 6 and 1/60 s it is 1 - e^-0.1, about
  // 0.095. The exponential keeps the pace the same at different frame rates.
  const float k = 1.0f - std::exp(-sharpness * std::max(dt, 0.0f));
  const recess::Vec3 at = target->position();
  transform().set_position(glm::mix(transform().position(), at + offset, k));
  transform().look_at(at + lookOffset);
}

}  // namespace game
