// A computer runner writes its outline colour, and the race its count label, only on a change;
// these cases check that every change still shows.
#include "game/red_light/runner_motion.h"
#include "race_fixture.h"

namespace red_light_test {
namespace {

class OutlineAndCount : public RaceFixture {
 protected:
  static void expect_outline(game::PlayerAI& ai, recess::Color c) {
    for (const auto& r : ai.renderers)
      EXPECT_EQ(r->shared_material().get_color("_OutlineColor"), c);
  }
};

TEST_F(OutlineAndCount, EveryColourChangeReachesEveryPart) {
  load_race({.runners = 2});
  game::PlayerAI& ai = *crowd()[0];
  ASSERT_FALSE(ai.renderers.empty());
  expect_outline(ai, game::OutlineColor(2));
  for (int picked : {0, 0, 1, 1, 2, 0, 2, 2, 1}) {
    ai.TurnColor(picked);
    expect_outline(ai, game::OutlineColor(picked));
  }
  // Only this runner's own materials change.
  expect_outline(*crowd()[1], game::OutlineColor(2));
}

TEST_F(OutlineAndCount, TheCountLabelFollowsEveryShot) {
  load_race({.runners = 3});
  start_race();
  EXPECT_EQ(manager().PlayerCounts->text, "3");
  --manager().playerCounts;
  step();
  EXPECT_EQ(manager().PlayerCounts->text, "2");
  step(5);
  EXPECT_EQ(manager().PlayerCounts->text, "2");
  manager().playerCounts = 0;
  step();
  EXPECT_EQ(manager().PlayerCounts->text, "0");
}

}  // namespace
}  // namespace red_light_test
