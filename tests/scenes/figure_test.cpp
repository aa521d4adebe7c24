// The procedural figures with the controllers the mini-games use.
#include "scenes/figure.h"
#include "support/scene_fixture.h"

#include "engine/anim/animator.h"

namespace {

using namespace recess;
namespace figure = scenes::figure;

// Builds one procedural figure into a one-object scene, then drives its animator only through
// parameters and triggers, as a game script would. Frames must be stepped between setting a
// parameter and reading the state it leads to.
class FigureTest : public test_support::SceneFixture {};

TEST_F(FigureTest, RunnerRunsByRootMotionAndFallsIntoTheDeathChosenByItsNumber) {
  figure::Figure f;
  load({{"Field", [&](Scene& s) { f = figure::build(s, "Runner", {}, figure::runner_controller(3)); }}});
  ASSERT_TRUE(f.animator);
  f.animator->set_float("AnimationSpeed", 1);
  f.animator->set_float("Input Magnitude", 1);
  step(30);
  EXPECT_EQ(f.animator->current_state(), "Locomotion");
  // Sampled after 30 frames of running, so the start is left out. At 60 frames a second the next
  // 30 last half a second, so 1.5 m means about 3 m/s.
  const Vec3 before = f.root->transform().position();
  step(30);
  // Root motion carries the runner forward at about its run speed.
  EXPECT_NEAR(f.root->transform().position().z - before.z, 1.5f, 0.3f);

  f.animator->set_integer("DyingType", 3);
  f.animator->set_bool("Dying", true);
  step(2);
  EXPECT_EQ(f.animator->current_state(), "Death3");
}

TEST_F(FigureTest, SeatedCharacterStandsDancesAndDies) {
  figure::Figure f;
  load({{"Room", [&](Scene& s) { f = figure::build(s, "Sitter", {}, figure::seated_controller()); }}});
  step();
  EXPECT_EQ(f.animator->current_state(), "Sit");
  f.animator->set_trigger("Stand");
  // Standing up gets 90 frames to play out and settle; the later triggers are checked after two.
  step(90);
  EXPECT_EQ(f.animator->current_state(), "Standing");
  f.animator->set_trigger("Dance");
  step(2);
  EXPECT_EQ(f.animator->current_state(), "Dance");
  f.animator->set_trigger("Dead");
  step(2);
  EXPECT_EQ(f.animator->current_state(), "Death");
}

}  // namespace
