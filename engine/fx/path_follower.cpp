/*
 * Turns a list of points into a table of positions with their running distance, then moves the
 * object by looking distances up in it. set_points builds the table; update advances the distance
 * by speed and frame time, and set_distance jumps to one. Both go through place, which writes the
 * transform. An empty table leaves the object where it is.
 */
#include "engine/fx/path_follower.h"

#include "engine/core/time.h"
#include "engine/scene/game_object.h"

#include <algorithm>

namespace recess {

namespace {
constexpr int kSamplesPerSegment = 32;
}

void PathFollower::set_points(std::vector<Vec3> points, bool smooth) {
  points_ = std::move(points);
  smooth_ = smooth;
  table_.clear();
  if (points_.empty()) return;
  table_.push_back({0, points_.front()});
  for (std::size_t s = 0; s + 1 < points_.size(); ++s) {
    const int n = smooth_ ? kSamplesPerSegment : 1;
    for (int i = 1; i <= n; ++i) {
      // Each segment ends exactly on its point, whatever the rounding of the curve.
      const Vec3 p = i == n ? points_[s + 1] : curve(s, static_cast<float>(i) / static_cast<float>(n));
      // Adds the straight chord from the previous sample, so distances never decrease along the
      // table, as the binary search in point_at needs.
      table_.push_back({table_.back().distance + glm::length(p - table_.back().position), p});
    }
  }
  // A shorter new path pulls the travelled distance back to its end.
  distance_ = std::min(distance_, length());
}

Vec3 PathFollower::curve(std::size_t s, float t) const {
  const Vec3 p1 = points_[s], p2 = points_[s + 1];
  if (!smooth_) return glm::mix(p1, p2, t);
  // The ends are mirrored so the spline starts and ends on the given points with a natural slope.
  const Vec3 p0 = s > 0 ? points_[s - 1] : p1 * 2.0f - p2;
  const Vec3 p3 = s + 2 < points_.size() ? points_[s + 2] : p2 * 2.0f - p1;
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

Vec3 PathFollower::point_at(float metres) const {
  if (table_.empty()) return transform().position();
  if (metres <= 0) return table_.front().position;
  if (metres >= length()) return table_.back().position;
  // Finds the first sample at or beyond the distance. The checks above keep it off both ends, so
  // the sample before it exists. With samples at 2 m and 4 m, 3 m mixes them half and half.
  auto it = std::lower_bound(table_.begin(), table_.end(), metres,
                             [](const Sample& s, float d) { return s.distance < d; });
  const Sample& b = *it;
  const Sample& a = *(it - 1);
  const float span = b.distance - a.distance;
  return span > 0 ? glm::mix(a.position, b.position, (metres - a.distance) / span) : b.position;
}

Vec3 PathFollower::direction_at(float metres) const {
  const float step = 0.01f;
  // Near the end the probe starts 1 cm before it, so the last direction still spans a real piece
  // of path: on 5 m it looks from 4.99 to 5.
  const float a = std::max(0.0f, std::min(metres, length() - step));
  const Vec3 d = point_at(a + step) - point_at(a);
  const float len = glm::length(d);
  return len > 0 ? d / len : kForward;
}

float PathFollower::percent() const {
  const float l = length();
  return l > 0 ? distance_ / l : 0.0f;
}

void PathFollower::place() {
  if (table_.empty()) return;
  transform().set_position(point_at(distance_));
  if (face_along_path) transform().set_rotation(look_rotation(direction_at(distance_)));
}

void PathFollower::set_distance(float metres) {
  distance_ = std::clamp(metres, 0.0f, length());
  ended_ = false;
  place();
}

void PathFollower::update() {
  if (FollowSpeed <= 0 || table_.empty() || ended_) return;
  distance_ = std::min(distance_ + FollowSpeed * Time::delta_time(), length());
  place();
  if (distance_ < length()) return;
  // Set before the listeners run, so one that calls restart clears it again and the object sets
  // off once more.
  ended_ = true;
  const auto listeners = on_end_reached;  // a listener may change the list
  for (auto& f : listeners)
    if (f) guarded(*this, "on_end_reached", f);
}

}  // namespace recess
