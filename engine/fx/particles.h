// ParticleSystem: a burst or stream of point sprites around its object. Play and stop here; the
// scene's ParticleSimulation steps the particles in the frame loop and a view draws them.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"

#include <cstdint>
#include <vector>

namespace recess {

class ParticleSystem : public Component {
 public:
  Color color{1, 1, 1, 1};
  int count = 30;           // particles per burst (scaled down by lower quality levels)
  float lifetime = 1.0f;    // seconds
  float speed = 2.0f;       // metres per second
  float size = 0.08f;       // metres
  float gravity = 9.81f;
  bool looping = false;
  bool play_on_awake = false;

  void play();
  void stop();
  bool is_playing() const;
  std::uint32_t play_count() const { return plays_; }
  double started_at() const { return started_at_; }
  void awake() override;

 private:
  bool playing_ = false;
  std::uint32_t plays_ = 0;
  double started_at_ = 0;
};

// LineRenderer: a polyline through world points (or points local to its object).
class LineRenderer : public Component {
 public:
  std::vector<Vec3> points;
  bool world_space = true;
  float width = 0.05f;
  Color color{1, 1, 1, 1};
  void set_positions(std::vector<Vec3> p) { points = std::move(p); }
};

}  // namespace recess
