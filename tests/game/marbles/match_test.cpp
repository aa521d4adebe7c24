// The match controller and the thrower in the real scenes, with the real physics: dealing, the
// opponent's throws, the follow-up's timing, the finish, and the swipe rules.
#include "marbles_fixture.h"

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"

#include <algorithm>

namespace marbles_test {

using namespace recess;

class Match : public MarblesFixture {};

TEST_F(Match, StraightThrowsAreTwoDifferentCountsFromTheOpponentsTurns) {
  for (int seed = 1; seed <= 40; ++seed) {
    open("MarbleGame_2", seed);
    const auto& a = gm().attemptsWillBeSuccesfull;
    ASSERT_EQ(a.size(), 2u);
    for (int v : a) EXPECT_TRUE(v == 1 || v == 3 || v == 5 || v == 7 || v == 9) << v;
    EXPECT_NE(a[0], a[1]) << "seed " << seed;
  }
}

TEST_F(Match, RedrawRulesOutOnlyAdjacentRepeatsAndNeverHangs) {
  open("MarbleGame_2");
  gm().enemyTurns = {1, 1, 3};
  for (int run = 0; run < 20; ++run) {
    gm().attemptsWillBeSuccesfull.clear();
    gm().succesfullAttemptNumber = 6;
    gm().SetLevel();
    const auto& a = gm().attemptsWillBeSuccesfull;
    ASSERT_EQ(a.size(), 6u);
    for (std::size_t i = 1; i < a.size(); ++i) EXPECT_NE(a[i], a[i - 1]);
  }
  // A single distinct value cannot be redrawn: the list stops after it.
  gm().enemyTurns = {7, 7};
  gm().attemptsWillBeSuccesfull.clear();
  gm().succesfullAttemptNumber = 2;
  gm().SetLevel();
  EXPECT_EQ(gm().attemptsWillBeSuccesfull, std::vector<int>{7});
}

struct OpponentCase {
  const char* scene;
  bool straight_listed;  // the opponent's first count, 9, is among the straight throws
  bool expect_straight;
};

class OpponentThrow : public MarblesFixture, public ::testing::WithParamInterface<OpponentCase> {};

TEST_P(OpponentThrow, StraightOnlyInTheHoleGameAtTheDrawnCounts) {
  const auto c = GetParam();
  for (int seed = 1; seed <= 3; ++seed) {
    open(c.scene, seed);
    gm().attemptsWillBeSuccesfull = c.straight_listed ? std::vector<int>{9, 3} : std::vector<int>{3, 5};
    swipe({0, 300});
    // The opponent's marble comes 6.5 s after the throw and flies 2 s later.
    run_seconds(6.5 + 2.0 + 0.05);
    EXPECT_TRUE(scene().find_with_tag("EnemyMarble"));
    const Vec3 v = player().last_throw();
    if (c.expect_straight) {
      EXPECT_EQ(v, Vec3(0, 850, 0));
    } else {
      EXPECT_NE(v, Vec3(0, 850, 0));
      EXPECT_GE(v.x, -250);
      EXPECT_LE(v.x, 249);
      EXPECT_GE(v.y, 700);
      EXPECT_LE(v.y, 999);
      EXPECT_EQ(v.x, static_cast<float>(static_cast<int>(v.x)));
      EXPECT_EQ(v.z, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, OpponentThrow,
                         ::testing::Values(OpponentCase{"MarbleGame_2", true, true},
                                           OpponentCase{"MarbleGame_2", false, false},
                                           OpponentCase{"MarbleGame_1", true, false}));

TEST_F(Match, NextMarbleIsDealtSixAndAHalfSecondsAfterAThrow) {
  open("MarbleGame_2");
  Ref<GameObject> first = player().currentMarble;
  swipe({0, 300});
  const std::uint64_t thrown = frames_run() - 1;  // the release frame threw
  EXPECT_EQ(gm().marbleCount, 9);
  EXPECT_EQ(gm().marbleCountText->text, "9");
  while (player().currentMarble == first && frames_run() < thrown + 1000) step();
  EXPECT_EQ(frames_run() - 1 - thrown, 390u);  // 6.5 s at 60 frames per second
  EXPECT_FALSE(lines().isPlayersTurn);   // the opponent's marble waits for its throw
}

TEST_F(Match, DealingAtZeroOnlyShowsTheCount) {
  open("MarbleGame_2");
  Ref<GameObject> current = player().currentMarble;
  gm().marbleCount = 0;
  const auto before = scene().objects().size();
  gm().GiveMarble();
  EXPECT_EQ(scene().objects().size(), before);
  EXPECT_EQ(player().currentMarble, current);
  EXPECT_EQ(gm().marbleCountText->text, "0");
}

struct FinishCase {
  bool win;
  const char* result;
  int shot_child;
};

class Finish : public MarblesFixture, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(Finish, GuardShootsTheLoserAndTheResultLoadsFiveSevenSecondsLater) {
  const auto c = GetParam();
  open("MarbleGame_1");
  gm().isWin = c.win;
  // As the last follow-up leaves them: the loser's figure is the one standing.
  gm().idlePlace->child(c.shot_child)->set_active(true);
  gm().idlePlace->child(1 - c.shot_child)->set_active(false);
  gm().FinishGame();
  const std::uint64_t called = frames_run();
  step(12);  // the guard's 0.2 s turn
  EXPECT_NEAR(gm().badGuy->transform().euler_angles_world().y, 225, 0.01);
  EXPECT_EQ(gm().gun->transform().local_position(), gm().gunPositionObj->transform().position());
  std::string loaded;
  int id = SceneManager::get().on_loaded([&](Scene& s) { loaded = s.name(); });
  bool shot = false;
  while (loaded.empty() && frames_run() < called + 400) {
    GameObject* victim = gm().idlePlace->child(c.shot_child);
    if (!shot && victim->get_component<Animator>()->current_state() == "Death") {
      shot = true;
      EXPECT_TRUE(gm().bloodParticle->is_playing());
      ASSERT_EQ(gm().gunTip->child_count(), 1);
      const Quat q = gm().gunTip->child(0)->transform().local_rotation();
      EXPECT_NEAR(std::abs(q.y), 1, 1e-5);
    }
    step();
  }
  SceneManager::get().remove_listener(id);
  EXPECT_TRUE(shot);
  EXPECT_EQ(loaded, c.result);
  EXPECT_EQ(frames_run() - called, 342u);  // 5.7 s at 60 frames per second
}

INSTANTIATE_TEST_SUITE_P(Table, Finish,
                         ::testing::Values(FinishCase{true, "Win", 0}, FinishCase{false, "Lose", 1}));

TEST_F(Match, FirstReleaseIsRefusedOnlyForAPressAtTheOrigin) {
  open("MarbleGame_2");
  swipe({0, 300}, {0, 0});
  EXPECT_FALSE(player().marble_throwed());
  EXPECT_EQ(gm().marbleCount, 10);
  swipe({0, 300}, {0, 1});
  EXPECT_TRUE(player().marble_throwed());
  EXPECT_EQ(gm().marbleCount, 9);
}

TEST_F(Match, APressOnThePreviousThrowingReleaseThrowsNothing) {
  open("MarbleGame_2");
  swipe({20, 300}, {500, 400});  // released at (520, 700)
  EXPECT_EQ(player().last_swipe(), Vec3(20, 300, 0));
  run_seconds(15.1);  // the opponent's marble, its throw at 8.5 s and its follow-up
  ASSERT_TRUE(gm().isInputActive);
  ASSERT_TRUE(lines().isPlayersTurn);
  swipe({0, 250}, {520, 700});
  EXPECT_EQ(gm().marbleCount, 8);
  swipe({0, 250}, {521, 700});  // the refused press left the last release where it was
  EXPECT_EQ(gm().marbleCount, 7);
  EXPECT_EQ(player().last_swipe(), Vec3(0, 250, 0));
}

TEST_F(Match, ATapOnlyLiftsTheMarbleAndHidesTheArrow) {
  open("MarbleGame_2");
  GameObject& arrow = *player().arrow;
  ASSERT_TRUE(arrow.active_self());
  swipe({0, 0});
  EXPECT_EQ(player().last_throw(), Vec3(0, 0, 0));
  EXPECT_EQ(gm().marbleCount, 9);
  run_seconds(1.1);
  EXPECT_FALSE(arrow.active_self());
  EXPECT_LT(player().currentMarble->transform().position().z, 0.05f);
}

TEST_F(Match, InputIsIgnoredDuringTheOpponentsTurnAndWhileWatching) {
  open("MarbleGame_1");
  swipe({0, 300});
  swipe({0, 300}, {300, 300});  // the marble is being watched
  EXPECT_EQ(gm().marbleCount, 9);
  run_seconds(7.0);  // the opponent's marble waits at the deal point
  ASSERT_FALSE(lines().isPlayersTurn);
  swipe({0, 300}, {300, 300});
  EXPECT_EQ(gm().marbleCount, 9);
}

TEST_F(Match, AMarbleRestingAtHeightZeroOrAboveNeverPassesTheRestTest) {
  open("MarbleGame_1");
  // A shelf level with the yard, where the user's marble is put down and tapped.
  GameObject& shelf = scene().create("Shelf");
  shelf.transform().set_position({0, -0.1f, 0});
  shelf.add_component<BoxCollider>().size = {0.6f, 0.2f, 0.6f};
  player().currentMarble->transform().set_position({0, 0.06f, 0});
  step();
  swipe({0, 0});
  run_seconds(6.0);
  EXPECT_TRUE(player().marble_throwed());
  EXPECT_GE(scene().find_with_tag("Marble")->transform().position().y, 0);
  // The follow-up deals the opponent's marble at the deal point; that one passes.
  run_seconds(0.6);
  EXPECT_FALSE(player().marble_throwed());
}

// A swipe the length of the screen clears the back wall: the marble lands on the yard (or, gone
// past the yard, is held where it fell), and the throw ends like any other, in no hole.
TEST_F(Match, AMarbleThrownOutOfThePitEndsItsThrow) {
  // Throws stronger than the longest swipe on the screen (which is held to it), made as a swipe
  // that long would make them.
  for (float dy : {1700.f, 2000.f, 4000.f}) {
    open("MarbleGame_2");
    step();
    player().ThrowTheMarble({0, dy, 0});
    run_seconds(6.0);
    EXPECT_FALSE(player().marble_throwed()) << dy;
    const Vec3 at = scene().find_with_tag("Marble")->transform().position();
    EXPECT_TRUE(at.z > 6.6f && at.y > gm().playArea.lostBelow - 1) << dy << ": " << at.z << " " << at.y;
    EXPECT_EQ(gm().playerScore, 0) << dy;
    run_seconds(1.0);  // the opponent's marble is dealt as after any throw
    EXPECT_FALSE(lines().isPlayersTurn);
    EXPECT_EQ(gm().marbleCount, 9);
  }
}

TEST_F(Match, AThrownMarbleIsNotAtRestBeforeThePhysicsHasMovedIt) {
  // At 60 frames per second one frame in six runs no 0.02 s step: a marble thrown just before
  // such a frame still lies still at the deal point.
  for (int delay = 0; delay < 6; ++delay) {
    open("MarbleGame_2");
    step(delay);
    swipe({0, 300});
    EXPECT_TRUE(player().marble_throwed()) << delay;
    step();
    EXPECT_TRUE(player().marble_throwed()) << delay;
  }
}

TEST_F(Match, RestartReplaysALossAndMovesOnAfterAWin) {
  open("MarbleGame_2");
  std::string loaded;
  int id = SceneManager::get().on_loaded([&](Scene& s) { loaded = s.name(); });
  gm().isWin = false;
  gm().Restart();
  step();
  EXPECT_EQ(loaded, "MarbleGame_2");
  gm().isWin = true;
  gm().Restart();
  step();
  EXPECT_EQ(loaded, "Splash");
  SceneManager::get().remove_listener(id);
}

}  // namespace marbles_test
