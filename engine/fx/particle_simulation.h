// The particles of a scene's ParticleSystems, stepped in the frame loop by game time with the
// rest of the world (after the tweens): bursts on each play, streams while a looping system
// plays, gravity, fading with age. Every driver steps them alike, headless included; a view only
// draws them (draw_list), thinned to the share its quality level asks for, so what a lower level
// shows is a subset of the same particles.
// Positions are worked out from each particle's birth (origin, velocity, age), never summed frame
// by frame, and a stream's particles are born at their own instants within a frame: the same
// particles stand in the same places at any frame rate. State is kept per system by handle: a
// system destroyed and another made at the same address start apart; a system inactive or
// disabled shows none.
// Depends on the scene and engine/fx/particles. Limits: particles move in world space from
// where their system stood in the frame they were born; no collisions.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene.h"

#include <cstdint>
#include <random>
#include <vector>

namespace recess {

class ParticleSystem;

class ParticleSimulation : public SceneSystem {
 public:
  struct Point {
    Vec3 position;
    Color color;  // the system's colour, alpha fading with age
    float size;   // metres
  };

  explicit ParticleSimulation(Scene&) {}
  // A system takes part from its awake on, in that order.
  void add(ParticleSystem& system);
  void frame_step(float dt) override;

  // Replaces `out` with the particles alive now, in the order their systems woke, keeping
  // `share` (0..1) of each system's particles, evenly through their births.
  void draw_list(float share, std::vector<Point>& out) const;
  std::size_t alive() const;
  std::size_t systems_tracked() const { return systems_.size(); }

 private:
  struct Particle {
    Vec3 origin, velocity;
    float age, life;
    std::uint32_t serial;  // this system's count of births before it
  };
  struct State {
    Ref<ParticleSystem> system;
    std::uint32_t plays = 0;
    std::uint32_t born = 0;
    float emit_debt = 0;
    std::vector<Particle> particles;
  };
  void spawn(State& st, const ParticleSystem& ps, Vec3 origin, float age);

  std::vector<State> systems_;
  std::minstd_rand rng_{12345};
};

}  // namespace recess
