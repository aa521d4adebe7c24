// Particles are stepped by the frame loop in every driver, headless included, by game time:
// the same particles stand in the same places at any frame rate. State follows each system by
// handle: a burst per play, none inherited by a system made after another was destroyed, none
// shown by an inactive system; a view's share keeps a subset of the same particles.
#include "engine/fx/particle_simulation.h"

#include "engine/fx/particles.h"
#include "engine/scene/frame_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace recess {
namespace {

using Points = std::vector<ParticleSimulation::Point>;

Points drawn(Scene& scene, float share = 1) {
  Points out;
  if (const auto* sim = scene.find_system<ParticleSimulation>()) sim->draw_list(share, out);
  return out;
}

// A burst played at the start and a stream, run at `fps` and looked at after each of `times`.
std::vector<Points> run_at(double fps, const std::vector<double>& times) {
  Time::reset();
  SceneManager::get().set_build_list({{"Particles", nullptr}});
  SceneManager::get().load_now(0);
  Scene& scene = *SceneManager::get().active();
  GameObject& b = scene.create("Burst");
  b.transform().set_position({1, 2, 3});
  auto& burst = b.add_component<ParticleSystem>();
  burst.count = 20;
  burst.lifetime = 4;  // every burst particle outlives the last look
  burst.play();
  auto& stream = scene.create("Stream").add_component<ParticleSystem>();
  stream.count = 7;  // one every 1/7 s, never on a frame's edge at these rates
  stream.lifetime = 1;
  stream.looping = true;
  stream.play();
  test_support::FrameDriver driver;
  driver.fps = fps;
  std::vector<Points> seen;
  for (double t : times) {
    while (driver.now() <= t + 1e-9) driver.step();
    seen.push_back(drawn(scene));
  }
  SceneManager::get().unload();
  return seen;
}

TEST(ParticleSimulation, AdvanceInTheFrameLoopAlikeAtEveryFrameRate) {
  const std::vector<double> times{0.5, 1.5};
  const std::vector<Points> base = run_at(60, times);
  ASSERT_EQ(base[0].size(), 20u + 3u) << "the burst and the stream's first three";
  EXPECT_LT(base[1][0].position.y, base[0][0].position.y) << "a burst particle falls";
  EXPECT_LT(base[1][0].color.a, base[0][0].color.a) << "and fades";
  for (double fps : {30.0, 48.0, 144.0}) {
    const std::vector<Points> other = run_at(fps, times);
    for (std::size_t k = 0; k < times.size(); ++k) {
      ASSERT_EQ(other[k].size(), base[k].size()) << fps << " fps at " << times[k] << " s";
      for (std::size_t i = 0; i < base[k].size(); ++i) {
        EXPECT_NEAR(other[k][i].position.x, base[k][i].position.x, 1e-4f) << fps << " fps, " << i;
        EXPECT_NEAR(other[k][i].position.y, base[k][i].position.y, 1e-4f) << fps << " fps, " << i;
        EXPECT_NEAR(other[k][i].position.z, base[k][i].position.z, 1e-4f) << fps << " fps, " << i;
        EXPECT_NEAR(other[k][i].color.a, base[k][i].color.a, 1e-4f) << fps << " fps, " << i;
      }
    }
  }
}

class ParticleStateTest : public testing::FrameTest {};

TEST_F(ParticleStateTest, BurstsPerPlaySharesAndNothingInherited) {
  ParticleSystem* first = &scene().create("Burst").add_component<ParticleSystem>();
  first->count = 12;
  first->lifetime = 5;
  first->play();
  step();
  ASSERT_EQ(drawn(scene()).size(), 12u);
  step();
  EXPECT_EQ(drawn(scene()).size(), 12u) << "a burst is spawned once per play, not per frame";
  const Points half = drawn(scene(), 0.5f);
  ASSERT_EQ(half.size(), 6u) << "a share keeps that part of the same particles";
  EXPECT_EQ(half[0].position, drawn(scene())[1].position);
  first->play();
  step();
  EXPECT_EQ(drawn(scene()).size(), 24u) << "a second play adds a burst";

  first->game_object().set_active(false);
  step();
  EXPECT_TRUE(drawn(scene()).empty()) << "an inactive system shows none";
  first->game_object().set_active(true);
  step();
  EXPECT_TRUE(drawn(scene()).empty()) << "and bursts again only when played again";

  // Destroyed and replaced between two frames: the newcomer has played nothing.
  scene().destroy(first->game_object());
  step();
  ParticleSystem* second = &scene().create("Burst").add_component<ParticleSystem>();
  second->count = 12;
  second->lifetime = 5;
  step();
  EXPECT_TRUE(drawn(scene()).empty());
  EXPECT_EQ(scene().system<ParticleSimulation>().systems_tracked(), 1u)
      << "the destroyed system's state is dropped";
  second->play();
  step();
  EXPECT_EQ(drawn(scene()).size(), 12u);
}

TEST_F(ParticleStateTest, ParticlesDieAfterTheirLifetimeAndPauseWithTheGame) {
  ParticleSystem& ps = scene().create("Stream").add_component<ParticleSystem>();
  ps.count = 4;
  ps.lifetime = 1;
  ps.play();
  step();
  ASSERT_EQ(drawn(scene()).size(), 4u);
  loop().set_paused(FrameLoop::kFocus, true);
  const Points before = drawn(scene());
  step(120);
  EXPECT_EQ(drawn(scene())[0].position, before[0].position) << "paused, nothing moves";
  loop().set_paused(FrameLoop::kFocus, false);
  step(61);
  EXPECT_TRUE(drawn(scene()).empty()) << "every particle outlives its lifetime of at most 1 s";
}

}  // namespace
}  // namespace recess
