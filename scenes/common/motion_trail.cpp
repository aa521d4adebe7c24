/*
 * Each frame ages the stored samples, drops expired ones from the front, adds the target's
 * position if it moved fast enough, and rebuilds the line's points.
 */
#include "scenes/common/motion_trail.h"

#include "engine/core/time.h"
#include "engine/scene/game_object.h"

namespace scenes {

using namespace recess;

void MotionTrail::update() {
  if (!line) return;
  const float dt = Time::delta_time();
  for (Sample& s : samples_) s.age += dt;
  while (!samples_.empty() && samples_.front().age > seconds) samples_.pop_front();
  if (target && target->active_in_hierarchy() && dt > 0) {
    const Vec3 at = target->transform().position();
    // The first frame after a reset only records a position, so a jump made while inactive isn't
    // taken for speed.
    const bool fast = seen_ && glm::length(at - last_) / dt >= minSpeed;
    if (fast) samples_.push_back({at, 0});
    last_ = at;
    seen_ = true;
  } else {
    seen_ = false;
  }
  std::vector<Vec3> points;
  points.reserve(samples_.size());
  for (const Sample& s : samples_) points.push_back(s.at);
  line->points = points.size() >= 2 ? std::move(points) : std::vector<Vec3>{};
}

}  // namespace scenes
