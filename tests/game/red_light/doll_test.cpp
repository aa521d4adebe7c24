// The doll's light cycle: its timings from the race start, a race that stops mid-cycle, and
// the keyboard shortcuts.
#include "race_fixture.h"

namespace red_light_test {
namespace {

// Times the light cycle through two readings: the doll's yaw, 0 at the front and 180 towards the
// runners, and the alpha of the red overlay. Times count from the value start_race returns, in a
// field without computer runners, while the tests leave the cycle alone, finish the race early or
// press keys.
class DollCycle : public RaceFixture {
 protected:
  float overlay() { return doll().redLight->color.a; }
};

TEST_F(DollCycle, OverlayIsCompleteAt5_2AndTheDollFacesTheRunnersAt5_3) {
  load_race({.runners = 0});
  const double start = start_race();
  EXPECT_NEAR(doll_yaw(), 0, 1e-3) << "the first green begins without a turn";
  step_until([&] { return overlay() >= 1.0f; }, 6);
  EXPECT_NEAR(time() - start, 5.2, 1e-4);
  EXPECT_LT(doll_yaw(), 179.0f) << "the overlay is full before the turn ends";
  step_until([&] { return std::abs(doll_yaw() - 180.0f) < 1e-3f; }, 1);
  EXPECT_NEAR(time() - start, 5.3, 1e-4);
  step();
  EXPECT_EQ(game::SoundManager::Instance->Searching->play_count(), 1u)
      << "the search sound follows the end of the turn";
  // Red holds 3 s, the turn back takes 0.3 s, then green returns with the overlay fading out.
  step_until([&] { return std::abs(doll_yaw()) < 1e-3f || std::abs(doll_yaw() - 360) < 1e-3f; }, 4);
  // 5.3 + 3 + 0.3 gives 8.6 s, plus one frame; the tolerance accepts frames 516 to 518 after the
  // start.
  EXPECT_NEAR(time() - start, 8.6 + 1.0 / 60, 1.5 / 60);
  step_until([&] { return overlay() <= 0.0f; }, 1);
  EXPECT_LT(time() - start, 8.6 + 0.3);
}

TEST_F(DollCycle, ARaceThatStopsDuringGreenStillPlaysItsRedHalfAndThenStops) {
  load_race({.runners = 0});
  const double start = start_race();
  run_seconds(2);
  manager().gameState = Enums::Finish;
  step_until([&] { return std::abs(doll_yaw() - 180.0f) < 1e-3f; }, 4);
  EXPECT_NEAR(time() - start, 5.3, 1e-4);
  // Runs to about 9.3 s, past the end of the turn back near 8.6 s.
  run_seconds(4);
  // The remainder makes 0 and 360 the same heading: 360 + 360 = 720 leaves 0.
  EXPECT_NEAR(std::fmod(doll_yaw() + 360.0f, 360.0f), 0, 1e-3) << "turned front once more";
  const int plays = game::SoundManager::Instance->HeadCounting->play_count();
  // Ten seconds is longer than the 8.6 s from the start to the turn back, so a cycle still running
  // would show.
  run_seconds(10);
  EXPECT_NEAR(std::fmod(doll_yaw() + 360.0f, 360.0f), 0, 1e-3);
  EXPECT_FLOAT_EQ(overlay(), 1.0f) << "the red overlay stays once the cycle has ended";
  EXPECT_EQ(game::SoundManager::Instance->HeadCounting->play_count(), plays)
      << "no further green light";
}

TEST_F(DollCycle, ShortcutsActAtOnceWithoutDelayingTheCycle) {
  load_race({.runners = 0});
  const double start = start_race();
  run_seconds(1);
  recess::InputSnapshot keys;
  keys.press_key('A');
  keys.press_key('F');
  step(1, keys);
  run_seconds(0.35);
  EXPECT_NEAR(doll_yaw(), 180, 1e-3);
  EXPECT_FLOAT_EQ(overlay(), 1.0f);
  recess::InputSnapshot back;
  back.press_key('S');
  back.press_key('G');
  step(1, back);
  // Also proves that the second pair of keys worked: a doll still at 180 would end this wait near
  // 1.4 s and fail the 5.3 s check.
  step_until([&] { return std::abs(doll_yaw() - 180.0f) < 1e-3f; }, 5);
  EXPECT_NEAR(time() - start, 5.3, 1e-4) << "the cycle keeps its own time";
}

}  // namespace
}  // namespace red_light_test
