// The race controller: first touch, countdown, race clock, time-out, numbering and seeds.
#include "engine/core/random.h"
#include "engine/prefs/prefs.h"
#include "race_fixture.h"

#include <limits>

namespace red_light_test {
namespace {

// Checks the race controller by stepping the scene and comparing game time, labels and saved prefs
// with expected values. Most cases load a race with a chosen crowd, start it by touch and measure
// from the frame of the touch or of the start. The manager is looked up afresh through its static
// instance on each call, so the same accessor works after NextState has loaded a new scene. The
// seed case also relies on static generator state that outlives a scene.
class RaceController : public RaceFixture {};

TEST_F(RaceController, RunsThreeAndAHalfSecondsAfterTheFirstTouchAndASecondTouchDoesNotRestart) {
  load_race({.runners = 4});
  step(30);
  EXPECT_EQ(manager().gameState, Enums::Prepare) << "nothing starts without a touch";
  EXPECT_TRUE(manager().onlyStart->active_self());

  step(1, pointer(true, true, false, {540, 1300}));
  const double touched = time();
  EXPECT_FALSE(manager().onlyStart->active_self());
  EXPECT_EQ(manager().countdown->text, "3");
  step(1, pointer(false, false, true, {540, 1300}));
  run_seconds(1.5);
  // This touch comes about 1.5 s into the countdown. If it restarted the count, the go label would
  // show near 4.5 s after the first touch and not at 3.0.
  touch();  // during the countdown
  step_until([&] { return manager().countdown->text == "冲!"; }, 3);
  EXPECT_NEAR(time() - touched, 3.0, 1e-4);
  ASSERT_TRUE(step_until([&] { return manager().gameState == Enums::Running; }, 2));
  EXPECT_NEAR(time() - touched, 3.5, 1e-4);
  EXPECT_EQ(manager().countdown->text, "");
  EXPECT_FALSE(manager().blackBg->game_object().active_self());
  EXPECT_TRUE(manager().inGameRuntimeCanvas->game_object().active_self());
  EXPECT_FALSE(game::SoundManager::Instance->StartMusic->is_playing());
}

TEST_F(RaceController, AHoldFromBeforeTheSceneStartsTheCountdownOnTheFirstFrame) {
  // load_race would step a frame with no input first, so the scene is loaded by hand here. The
  // first frame then sees a pointer that is held but has no press edge.
  auto list = scenes::build_list();
  list[1].second = [](recess::Scene& s) { scenes::build_race(s, {.runners = 2}); };
  load(std::move(list), 1);
  step(1, pointer(false, true, false, {540, 1300}));
  EXPECT_TRUE(manager().startroutine);
  EXPECT_EQ(manager().countdown->text, "3");
}

TEST_F(RaceController, ClockStartsAt0129AndTimesOutNinetySecondsAfterTheStart) {
  load_race({.runners = 3});
  const double start = start_race();
  EXPECT_EQ(manager().timer->text, "01:29");
  // The label starts at 89 and drops by one a second, so it reads 00:00 at 89 s. The time-out
  // comes one second later, at 90 s, which is why killAll must still be false here.
  step_until([&] { return manager().timer->text == "00:00"; }, 95);
  EXPECT_NEAR(time() - start, 89.0, 1e-4);
  EXPECT_FALSE(manager().killAll);
  ASSERT_TRUE(step_until([&] { return manager().killAll; }, 2));
  EXPECT_NEAR(time() - start, 90.0, 1e-4);
  // The user's runner stood still all race, so the time-out shot it: "Lose" 5.5 s later.
  EXPECT_EQ(player().characterState, Enums::Dead);
  const double shot = time();
  ASSERT_TRUE(step_until([&] { return in_scene("Lose"); }, 7));
  EXPECT_NEAR(time() - shot, 5.5, 1e-4);
}

TEST_F(RaceController, ClockTextIsZeroPaddedMinutesAndSeconds) {
  const std::pair<int, const char*> cases[] = {{89, "01:29"}, {60, "01:00"}, {59, "00:59"},
                                               {9, "00:09"}, {0, "00:00"}};
  for (auto [seconds, text] : cases) EXPECT_EQ(game::GameManager::ClockText(seconds), text);
}

TEST_F(RaceController, NumbersSkipSpecialRunnersAndTheCountLabelDropsItsWordOnceRunning) {
  // With special_every at 2, the second and fourth runners are special. They show VIP but still
  // use up their place, so the third runner is 3, and they count towards the total of 5.
  load_race({.runners = 5, .special_every = 2});
  std::vector<std::string> labels;
  for (auto& ai : manager().enemyObjects) labels.push_back(ai->playerNumber->text);
  EXPECT_EQ(labels, (std::vector<std::string>{"1", "VIP", "3", "VIP", "5"}));
  EXPECT_EQ(manager().playerCounts, 5);
  EXPECT_EQ(manager().gamefieldCharacters, 5);
  EXPECT_EQ(manager().PlayerCounts->text, "Players\n5");
  start_race();
  step();
  EXPECT_EQ(manager().PlayerCounts->text, "5");
}

TEST_F(RaceController, WritesTheChainKeysAndShowsTheLevelThatNextStateRaises) {
  load_race({.runners = 1});
  EXPECT_EQ(recess::prefs::get_string("NextScene", ""), "Sugar");
  EXPECT_EQ(recess::prefs::get_string("LastScene", ""), "RunnerScene");
  EXPECT_EQ(manager().Levelname->text, "1");
  manager().NextState();
  step(2);
  ASSERT_TRUE(in_scene("RunnerScene"));
  EXPECT_EQ(manager().Levelname->text, "2");
  EXPECT_EQ(recess::prefs::get_int("LevelName", 0), 2);
}

// A level edited by hand to the top of the integer range (or below 1) shows and rises within the
// level's own range: no signed overflow, no negative level saved.
TEST_F(RaceController, AStoredLevelOutsideItsRangeShowsAndRisesWithinIt) {
  const struct {
    std::int32_t stored;
    const char* shown;
    std::int32_t next;
  } cases[] = {{2147483647, "999999999", 999999999}, {999999998, "999999998", 999999999}, {-5, "1", 2}};
  // The stored value is brought into range before it rises: -5 shows as 1 and becomes 2, not -4,
  // while 2147483647 shows as 999999999 and stays there.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // The level goes in before the load, because the label is checked as soon as the scene has run
    // its first frame.
    recess::prefs::set_int("LevelName", c.stored);
    load_race({.runners = 1});
    EXPECT_EQ(manager().Levelname->text, c.shown);
    manager().NextState();
    step(2);
    EXPECT_EQ(recess::prefs::get_int("LevelName", 0), c.next);
  }
}

TEST_F(RaceController, GenerateSeedContinuesItsOwnStreamAndLeavesTheGlobalDrawAlone) {
  load_race({.runners = 0});
  // Seeding follows the load, so draws made while building the scene cannot shift the comparison
  // at the end.
  recess::random::init_state(1234);
  const std::int32_t first = manager().GenerateSeed();
  recess::Xorshift128 stream;
  // The state is copied before the second call, which moves it on; the copy then predicts that
  // call's result.
  stream.set_state(game::GameManager::seedGenerator);
  const std::int32_t expected = stream.range(std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max());
  const std::int32_t second = manager().GenerateSeed();
  EXPECT_EQ(second, expected) << "the second call continues the first one's stream";
  EXPECT_NE(first, second);
  EXPECT_TRUE(game::GameManager::seedGeneratorInitialized);
  // A twin with the same seed gives the first draw of an unused stream. A GenerateSeed that used
  // up a global draw would leave the two out of step.
  recess::Xorshift128 untouched(1234);
  EXPECT_EQ(recess::random::range(0, 1000000), untouched.range(0, 1000000))
      << "the global generator's next draw is the one it would have been";
}

}  // namespace
}  // namespace red_light_test
