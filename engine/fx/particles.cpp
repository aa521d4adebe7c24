/*
 * Records when and how often a system was played; waking registers it with the scene's simulation
 * before any play.
 */
#include "engine/fx/particles.h"

#include "engine/core/time.h"
#include "engine/fx/particle_simulation.h"

namespace recess {

void ParticleSystem::awake() {
  scene().system<ParticleSimulation>().add(*this);
  if (play_on_awake) play();
}

void ParticleSystem::play() {
  playing_ = true;
  ++plays_;
  started_at_ = Time::time();
}

void ParticleSystem::stop() { playing_ = false; }

bool ParticleSystem::is_playing() const {
  // A one-shot started at 2 with lifetime 1 reads false from 3 on.
  return playing_ && (looping || Time::time() - started_at_ < lifetime);
}

}  // namespace recess
