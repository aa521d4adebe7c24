// PathFollower: moves its object along a path through world points at FollowSpeed metres per
// second while enabled and the speed is above 0, and raises its end-reached event once when it
// arrives at the last point. The path is a Catmull-Rom spline through the points (or straight
// segments), measured by arc length so the speed is the same along curves and straights.
// Depends on: scene, core/time (scaled frame time), core/math.
// Limits: open paths only (no loops); the arc length is a table of short chords, exact to a few
// millimetres for paths drawn in metres; the points are world points, fixed once set.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"

#include <functional>
#include <vector>

namespace recess {

class PathFollower : public Component {
 public:
  // Metres per second; the name is the one the game's needle writes.
  float FollowSpeed = 0;
  // Turn the object to look along the path as it moves.
  bool face_along_path = false;
  std::vector<std::function<void()>> on_end_reached;

  void set_points(std::vector<Vec3> points, bool smooth = true);
  const std::vector<Vec3>& points() const { return points_; }
  float length() const { return table_.empty() ? 0.0f : table_.back().distance; }
  float distance() const { return distance_; }
  // Travelled share of the length, 0..1.
  float percent() const;
  bool end_reached() const { return ended_; }
  // Jumps to a distance along the path (and places the object there); an end reached again
  // raises the event again.
  void set_distance(float metres);
  void restart() { set_distance(0); }

  Vec3 point_at(float metres) const;
  Vec3 direction_at(float metres) const;

  void update() override;

 private:
  struct Sample {
    float distance;
    Vec3 position;
  };
  Vec3 curve(std::size_t segment, float t) const;
  void place();

  std::vector<Vec3> points_;
  bool smooth_ = true;
  std::vector<Sample> table_;
  float distance_ = 0;
  bool ended_ = false;
};

}  // namespace recess
