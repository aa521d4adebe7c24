// The race's runners as the scene dresses them: faces that react to the doll and the finish,
// the number on each back that follows the runner's label, limbs posed by every frame, room kept
// round a fallen runner, and the user's runner's mark.
#include "game/red_light/race_fixture.h"
#include "engine/core/screen.h"
#include "engine/physics/character_mover.h"
#include "scenes/common/figure.h"
#include "scenes/red_light/view.h"

#include <glm/geometric.hpp>

namespace {

using namespace recess;
namespace figure = scenes::figure;

class RaceLookTest : public red_light_test::RaceFixture {
 protected:
  static figure::Face& face_of(const Component& runner) {
    return *runner.game_object().find_child("Hips/Head")->get_component<figure::Face>();
  }
};

TEST_F(RaceLookTest, RunnersAreScaredWhileTheDollWatchesAndHappyOverTheLine) {
  load_race({.runners = 3});
  game::PlayerAI& runner = *crowd().front();
  EXPECT_EQ(face_of(player()).expression(), figure::Expression::Idle);
  EXPECT_EQ(face_of(runner).expression(), figure::Expression::Idle);

  doll().transform().set_euler_angles({0, 180, 0});  // facing the runners
  step();
  EXPECT_EQ(face_of(player()).expression(), figure::Expression::Scared);
  EXPECT_EQ(face_of(runner).expression(), figure::Expression::Scared);

  doll().transform().set_euler_angles({0, 0, 0});
  player().characterState = game::Enums::Finisher;
  step();
  EXPECT_EQ(face_of(player()).expression(), figure::Expression::Happy);
  EXPECT_EQ(face_of(runner).expression(), figure::Expression::Idle);
}

// Run as the headless driver runs it, nothing drawn and nothing asked for first: a running
// crowd's limbs are where the frame just run put them.
TEST_F(RaceLookTest, RunnersLimbsArePosedByEveryFrameWithNoViewDrawing) {
  load_race({.runners = 3});
  start_race();
  step(30);
  for (game::PlayerAI* ai : crowd()) {
    const Transform& arm = ai->game_object().find_child("Hips/ArmL")->transform();
    const Transform& other = ai->game_object().find_child("Hips/ArmR")->transform();
    int moved = 0;
    for (int i = 0; i < 12; ++i) {
      const Quat a = arm.local_rotation(), b = other.local_rotation();
      step();
      moved += arm.local_rotation() != a && other.local_rotation() != b;
    }
    EXPECT_GE(moved, 10) << ai->game_object().name() << "'s arms swing frame by frame";
  }
}

TEST_F(RaceLookTest, EachTracksuitCarriesItsRunnersNumberOnTheBack) {
  load_race({.runners = 4, .special_every = 4});
  step();
  int printed = 0;
  for (game::PlayerAI* ai : crowd()) {
    const GameObject* back = ai->game_object().find_child("Hips/BackNumber");
    if (ai->specialCharacter) {
      EXPECT_EQ(back, nullptr) << "the special runners wear suits";
      continue;
    }
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(ai->playerNumber->text.empty());
    EXPECT_EQ(back->get_component<WorldText>()->text, ai->playerNumber->text);
    ++printed;
  }
  EXPECT_EQ(printed, 3);
}

TEST_F(RaceLookTest, NobodyStandsInsideACaughtRunner) {
  load_race({.runners = 3});
  game::PlayerAI& fallen = *crowd()[0];
  game::PlayerAI& walker = *crowd()[1];
  const Vec3 at = fallen.transform().position();
  fallen.characterState = game::Enums::Dead;
  // On the body, and just off it to one side.
  for (const Vec3& offset : {Vec3{0, 0, 0}, Vec3{0.3f, 0, 0.1f}}) {
    walker.transform().set_position(at + offset);
    step(3);
    const Vec3 d = walker.transform().position() - at;
    EXPECT_GT(glm::length(Vec3{d.x, 0, d.z}), 0.9f) << "from " << offset.x << ", " << offset.z;
  }
  // Outside the radius nobody is moved.
  walker.transform().set_position(at + Vec3{1.5f, 0, 0});
  step(3);
  EXPECT_LT(glm::length(walker.transform().position() - (at + Vec3{1.5f, 0, 0})), 0.05f);
}

TEST_F(RaceLookTest, TheUsersRunnerIsMarkedWhereTheViewSeesIt) {
  for (const Vec2& size : {Vec2{540, 960}, Vec2{960, 540}}) {
    Screen::set_size(static_cast<int>(size.x), static_cast<int>(size.y));
    load_race({.runners = 3});
    step(2);
    const GameObject* ring = scene().find("PlayerRing");
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->active_in_hierarchy());
    const auto rect = ui::screen_rect(*ring);
    const auto feet = Camera::active(scene())->world_to_screen(player().transform().position(), size);
    ASSERT_TRUE(rect && feet);
    EXPECT_NEAR(rect->center.x, feet->x, 2);
    EXPECT_NEAR(rect->center.y, feet->y, 4);
    EXPECT_GT(rect->size.x, rect->size.y) << "a ring lying on the ground";
  }
}

}  // namespace
