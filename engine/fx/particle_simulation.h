// The particles of every ParticleSystem in a scene, simulated from frame to frame: bursts on each
// play, streams while a looping system plays, gravity, fading with age. State is kept per system
// by its handle, so a system destroyed and another made at the same address start apart, and
// the state of systems no longer in the scene is dropped at the next step.
// Depends on the scene only; the renderer draws points() as sprites. Limits: particles move in
// world space from where their system stood when they were born; no collisions.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/handle.h"

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace recess {

class Scene;

class ParticleSimulation {
 public:
  struct Point {
    Vec3 position;
    Color color;  // the system's colour, alpha fading with age
    float size;   // metres
  };

  // Advances every system of the scene by dt (scaled seconds). `share` (0..1) scales each burst,
  // as the lower quality levels ask.
  void step(Scene& scene, float dt, float share);
  // Forgets every particle (a new scene was loaded).
  void clear();
  // This step's particles, in the scene's order of systems.
  const std::vector<Point>& points() const { return points_; }
  std::size_t systems_tracked() const { return state_.size(); }

 private:
  struct Particle {
    Vec3 position, velocity;
    float age, life;
  };
  struct State {
    std::uint32_t plays = 0;
    float emit_debt = 0;
    std::vector<Particle> particles;
    bool seen = false;
  };
  static std::uint64_t key(Handle h) { return (std::uint64_t{h.generation} << 32) | h.index; }

  std::unordered_map<std::uint64_t, State> state_;
  std::vector<Point> points_;
  std::minstd_rand rng_{12345};
};

}  // namespace recess
