// Particle state follows each system by handle: a burst per play, none inherited by a system
// made after another was destroyed, and the state of systems gone from the scene dropped.
#include "engine/fx/particle_simulation.h"

#include "engine/fx/particles.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

namespace recess {
namespace {

TEST(ParticleSimulation, BurstsPerPlayAndNothingInheritedByANewSystem) {
  Scene scene{"Particles", 0};
  ParticleSystem* first = &scene.create("Burst").add_component<ParticleSystem>();
  first->count = 12;
  first->lifetime = 5;
  first->play();
  ParticleSimulation sim;
  sim.step(scene, 1.0f / 60, 1.0f);
  EXPECT_EQ(sim.points().size(), 12u);
  sim.step(scene, 1.0f / 60, 0.5f);
  EXPECT_EQ(sim.points().size(), 12u) << "a burst is spawned once per play, not per step";
  first->play();
  sim.step(scene, 1.0f / 60, 0.5f);
  EXPECT_EQ(sim.points().size(), 18u) << "a second play adds a burst, scaled by the share";

  // Destroyed and replaced between two steps: the newcomer has played nothing.
  scene.destroy(first->game_object());
  scene.collect_garbage();
  ParticleSystem* second = &scene.create("Burst").add_component<ParticleSystem>();
  second->count = 12;
  second->lifetime = 5;
  sim.step(scene, 1.0f / 60, 1.0f);
  EXPECT_TRUE(sim.points().empty());
  EXPECT_EQ(sim.systems_tracked(), 1u) << "the destroyed system's state is dropped";
  second->play();
  sim.step(scene, 1.0f / 60, 1.0f);
  EXPECT_EQ(sim.points().size(), 12u);
}

TEST(ParticleSimulation, ParticlesFallFadeAndDie) {
  Scene scene{"Particles", 0};
  ParticleSystem& ps = scene.create("Stream").add_component<ParticleSystem>();
  ps.count = 4;
  ps.lifetime = 1;
  ps.speed = 0;
  ps.gravity = 10;
  ps.play();
  ParticleSimulation sim;
  sim.step(scene, 0.1f, 1);
  ASSERT_EQ(sim.points().size(), 4u);
  const float y0 = sim.points()[0].position.y;
  const float a0 = sim.points()[0].color.a;
  sim.step(scene, 0.1f, 1);
  ASSERT_FALSE(sim.points().empty());
  EXPECT_LT(sim.points()[0].position.y, y0);
  EXPECT_LT(sim.points()[0].color.a, a0);
  for (int i = 0; i < 12; ++i) sim.step(scene, 0.1f, 1);
  EXPECT_TRUE(sim.points().empty()) << "every particle outlives its lifetime of at most 1 s";
}

}  // namespace
}  // namespace recess
