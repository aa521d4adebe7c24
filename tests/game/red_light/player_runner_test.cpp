// The user's runner against the doll's gaze, at the finish and at the time-out.
#include "race_fixture.h"

namespace red_light_test {
namespace {

// Drives the user's runner with joystick touches, or moves it straight to the finish line, and
// follows it to the Win or Lose scene. The player's stopArea flag marks the gaze's arrival, and
// delays are measured in game time from the frame where the state changed. Computer runners are
// added where the count of those still on the field matters.
class PlayerRunner : public RaceFixture {
 protected:
  recess::Color outline() {
    return player().renderers.front()->shared_material().get_color("_OutlineColor");
  }
  // Holds the joystick with the handle at its centre: the runner counts as moving but stays put.
  void hold_still(double seconds) {
    step(1, pointer(true, true, false, {540, 400}));
    // The half rounds to the nearest frame and the first press is taken off: 2 s at 60 frames a
    // second gives 1 + 119 held frames, with the release on the next.
    step(static_cast<int>(seconds * fps + 0.5) - 1, pointer(false, true, false, {540, 400}));
    step(1, pointer(false, false, true, {540, 400}));
  }
  // When the gaze first reaches a runner standing at the start, from the race start.
  double gaze_arrival() {
    // Loads and uses up a race of its own, so the caller must load another before testing.
    load_race({.runners = 0});
    const double start = start_race();
    step_until([&] { return player().stopArea; }, 7);
    return time() - start;
  }
  void teleport(recess::GameObject& o, recess::Vec3 at) { o.transform().set_position(at); }
};

TEST_F(PlayerRunner, StillMovingWhenTheGazeArrivesIsShotAndLosesFiveAndAHalfSecondsLater) {
  load_race({.runners = 0});
  const double start = start_race();
  press_joystick();
  // The held pointer is passed along for each frame of the wait; the handle stays above the
  // centre, so the runner keeps running.
  ASSERT_TRUE(step_until([&] { return player().characterState == Enums::Dead; }, 7,
                         pointer(false, true, false, {540, 560})));
  const double caught = time();
  // The window covers the doll's turn, which ends at 5.3 s, with three frames to spare.
  EXPECT_GT(caught - start, 5.0);
  EXPECT_LT(caught - start, 5.35);
  EXPECT_EQ(outline(), (recess::Color{1, 0, 0, 1}));
  EXPECT_GT(player().transform().position().z, 0.5f) << "it ran, by the clip's displacement";
  run_seconds(0.5);
  EXPECT_EQ(manager().gameState, Enums::Finish);
  EXPECT_EQ(game::SoundManager::Instance->GunShot->play_count(), 1u);
  EXPECT_TRUE(player().animator->get_bool("Dying"));
  // A shot at the user's runner lowers the count as well, so a race without computer runners goes
  // from 0 to -1.
  EXPECT_EQ(manager().playerCounts, -1) << "the user's runner was never part of the count";
  ASSERT_TRUE(step_until([&] { return in_scene("Lose"); }, 6));
  EXPECT_NEAR(time() - caught, 5.5, 1e-4);
}

struct Release {
  double before_gaze;  // seconds between letting go and the gaze's arrival
  bool survives;
};

class ReleaseTiming : public PlayerRunner, public ::testing::WithParamInterface<Release> {};

TEST_P(ReleaseTiming, AnEarlyEnoughReleaseTurnsGreenALateOneIsShot) {
  // Measured in a first race, so the release is timed against the real arrival and not a fixed
  // number.
  const double arrival = gaze_arrival();
  load_race({.runners = 0});
  const double start = start_race();
  run_seconds(1);
  // Takes off the time already run: with an arrival at 5.2 s, a margin of 0.3 s and 1 s gone, it
  // holds for 3.9 s and lets go near 4.9 s.
  hold_still(arrival - GetParam().before_gaze - (time() - start));
  step_until([&] { return player().stopArea; }, 2);
  // The physics step's phase against the frames may move the arrival by a frame.
  EXPECT_NEAR(time() - start, arrival, 1.5 / 60);
  step();
  if (GetParam().survives) {
    EXPECT_EQ(player().characterState, Enums::Alive);
    EXPECT_EQ(outline(), (recess::Color{0, 1, 0, 1}));
    // Longer than the 3 s of red and the 0.3 s turn back, so the gaze has left by the end.
    run_seconds(4);
    EXPECT_EQ(player().characterState, Enums::Alive);
    EXPECT_EQ(outline(), (recess::Color{0.5f, 0.5f, 0.5f, 1})) << "grey again once the gaze left";
  } else {
    EXPECT_EQ(player().characterState, Enums::Dead);
  }
}

// The cases bracket the limit: letting go 0.3 s ahead is enough, 0.2 s is not.
INSTANTIATE_TEST_SUITE_P(Table, ReleaseTiming,
                         ::testing::Values(Release{0.3, true}, Release{0.5, true},
                                           Release{0.2, false}));

TEST_F(PlayerRunner, TouchingTheJoystickInsideTheGazeIsShot) {
  load_race({.runners = 0});
  start_race();
  step_until([&] { return player().stopArea; }, 7);
  // Still well inside the 3 s of red; being alive and green at this point shows that the later
  // death comes from the touch.
  run_seconds(1);
  ASSERT_EQ(player().characterState, Enums::Alive);
  EXPECT_EQ(outline(), (recess::Color{0, 1, 0, 1}));
  press_joystick();
  EXPECT_EQ(player().characterState, Enums::Dead);
}

TEST_F(PlayerRunner, FinishingWithTheFieldEmptyWinsSevenSecondsLater) {
  load_race({.runners = 1});
  start_race();
  run_seconds(1);
  teleport(player().game_object(), {0, 0, scenes::race::kFinishLine});
  ASSERT_TRUE(step_until([&] { return player().characterState == Enums::Finisher; }, 1));
  const double finished = time();
  // The user's finish also lowers the field count, so with one computer runner it goes from 1 to 0
  // and nothing is sped up, although that runner is still racing.
  EXPECT_FLOAT_EQ(recess::Time::time_scale(), 1.0f) << "no one left to wait for";
  EXPECT_EQ(manager().gameState, Enums::Finish);
  EXPECT_TRUE(game::CameraControll::Instance->finishGameCamera->active_self());
  ASSERT_TRUE(step_until([&] { return in_scene("Win"); }, 8));
  EXPECT_NEAR(time() - finished, 7.0, 1e-4);
}

TEST_F(PlayerRunner, FinishingAheadOfTheFieldFastForwardsUntilItsCountReachesZero) {
  load_race({.runners = 3});
  start_race();
  run_seconds(1);
  teleport(player().game_object(), {0, 0, scenes::race::kFinishLine});
  ASSERT_TRUE(step_until([&] { return player().characterState == Enums::Finisher; }, 1));
  step();
  EXPECT_FLOAT_EQ(recess::Time::time_scale(), 4.0f);
  const std::string clock = manager().timer->text;
  step(15);  // a quarter of a second: one second of race clock
  EXPECT_NE(manager().timer->text, clock) << "the race clock runs four times faster too";
  for (game::PlayerAI* ai : crowd())
    if (ai->characterState == Enums::Alive) ai->start_routine(ai->Destroyer());
  ASSERT_TRUE(step_until([&] { return recess::Time::time_scale() == 1.0f; }, 2));
  const double emptied = time();
  EXPECT_LE(manager().gamefieldCharacters, 0);
  ASSERT_TRUE(step_until([&] { return in_scene("Win"); }, 8));
  // Seven seconds after the 0.1 s look that found the field empty was due: that look ran up to
  // one fast-forwarded frame (4/60 s of race time) late.
  EXPECT_LE(time() - emptied, 7.0 + 1e-4);
  EXPECT_GE(time() - emptied, 7.0 - 4.0 / 60 - 1e-4);
}

TEST_F(PlayerRunner, TimeOutShootsOnlyRunnersStillOnTheField) {
  load_race({.runners = 4});
  const double start = start_race();
  auto ai = crowd();
  ASSERT_EQ(ai.size(), 4u);
  // Two runners are kept far behind the field, where the gaze never reaches.
  auto pin = [&] {
    teleport(ai[2]->game_object(), {-6, 0, -30});
    teleport(ai[3]->game_object(), {6, 0, -30});
  };
  // Repeated before each batch of frames, because the two runners go on moving by themselves
  // between calls.
  pin();
  run_seconds(1);
  teleport(player().game_object(), {0, 0, scenes::race::kFinishLine});
  teleport(ai[0]->game_object(), {3, 0, scenes::race::kFinishLine});
  ai[1]->start_routine(ai[1]->Destroyer());
  for (int i = 0; i < 10; ++i) {
    pin();
    step();
  }
  ASSERT_EQ(player().characterState, Enums::Finisher);
  ASSERT_EQ(ai[0]->characterState, Enums::Finisher);
  // 4 less the user's finish, one runner's finish and one shot leaves 1, although two runners
  // still stand. Being above zero, it keeps the race at four times the speed.
  ASSERT_EQ(manager().gamefieldCharacters, 1);
  EXPECT_FLOAT_EQ(recess::Time::time_scale(), 4.0f);
  // Steps singly so that both runners are put back before each frame; only the time-out flag ends
  // the loop.
  while (!manager().killAll) {
    pin();
    step();
  }
  // Four times faster, a frame is a fifteenth of a second of race time.
  EXPECT_GE(time() - start, 90 - 1e-6);
  EXPECT_LT(time() - start, 90 + 4.0 / 60);
  step();
  EXPECT_EQ(ai[2]->characterState, Enums::Dead);
  EXPECT_EQ(ai[3]->characterState, Enums::Dead);
  EXPECT_EQ(ai[0]->characterState, Enums::Finisher) << "finished runners are left alone";
  EXPECT_EQ(player().characterState, Enums::Finisher);
  // The time-out does not turn a finished user's race into a loss.
  ASSERT_TRUE(step_until([&] { return in_scene("Win"); }, 10));
}

}  // namespace
}  // namespace red_light_test
