// The computer runners: their random draws, their own shots, and the count they keep.
#include "race_fixture.h"

namespace red_light_test {
namespace {

// Checks the computer runners by redrawing their random values directly, by letting a race reach
// its time-out, and by starting one runner's own shooting routine by hand. Results are read from
// the runners' fields, animators and audio, and from the count that they share through the
// manager.
class Crowd : public RaceFixture {};

TEST_F(Crowd, DrawsStayInTheirRangesAndSpecialRunnersNeverTakeExtraBurstsOrBadLuck) {
  load_race({.runners = 2, .special_every = 2});
  auto ai = crowd();
  ASSERT_FALSE(ai[0]->specialCharacter);
  ASSERT_TRUE(ai[1]->specialCharacter);
  bool second_burst = false;
  // Four hundred draws make a miss of the rare case negligible: at one in sixteen, (15/16)^400 is
  // about 6e-12.
  for (int i = 0; i < 400; ++i) {
    for (game::PlayerAI* r : ai) r->SetRandPar();
    const auto& p = ai[0]->randomPar;
    EXPECT_TRUE(p[0] >= 0.6f && p[0] <= 1 && p[1] >= 0.8f && p[1] <= 1 && p[2] >= -0.2f &&
                p[2] <= 0.2f && p[3] >= 2 && p[3] <= 4.5f && p[4] >= -30 && p[4] <= 2 &&
                p[5] >= -1.2f && p[5] <= 1);
    EXPECT_TRUE(ai[0]->ownDyingValue >= 0 && ai[0]->ownDyingValue < 7);
    EXPECT_EQ(ai[0]->animator->get_integer("DyingType"), ai[0]->ownDyingValue);
    second_burst |= p[4] > 0;
    EXPECT_EQ(ai[1]->randomPar[4], -1.0f);
    EXPECT_EQ(ai[1]->randomPar[5], -1.0f);
  }
  EXPECT_TRUE(second_burst) << "one draw in sixteen takes a second burst";
}

TEST_F(Crowd, EveryRunnerAliveAtTheTimeOutIsShotWithItsOwnGunshot) {
  load_race({.runners = 6});
  const double start = start_race();
  std::vector<game::PlayerAI*> alive_before;
  // Half a frame of slack absorbs rounding: at 60 frames a second, the frame at 89.983 s is still
  // too early, so the wait ends on the 90 s frame.
  step_until([&] { return time() - start >= 90 - 1.0 / 120; }, 91);
  for (game::PlayerAI* ai : crowd())
    if (ai->characterState == Enums::Alive) alive_before.push_back(ai);
  const int counted = manager().playerCounts;
  step_until([&] { return manager().killAll; }, 1);
  // Gives the runners one more frame to act on the flag.
  step();
  for (game::PlayerAI* ai : alive_before) {
    EXPECT_EQ(ai->characterState, Enums::Dead);
    EXPECT_TRUE(ai->justOnce2);
  }
  run_seconds(0.6);
  for (game::PlayerAI* ai : alive_before) {
    EXPECT_GE(ai->shoting->play_count(), 1u);
    EXPECT_TRUE(ai->animator->get_bool("Dying"));
  }
  // The user's runner, standing still all race, is shot at the time-out as well.
  EXPECT_EQ(manager().playerCounts, counted - static_cast<int>(alive_before.size()) - 1);
}

TEST_F(Crowd, ShotsAfterTheResultIsDecidedAreSilentAndLeaveNoBlood) {
  load_race({.runners = 1});
  start_race();
  game::PlayerAI& ai = *crowd().front();
  // Set before the routine starts, so the runner still dies and lowers the count from 1 to 0, but
  // without sound or blood.
  manager().soundsClose = true;
  ai.start_routine(ai.Destroyer());
  run_seconds(6);
  EXPECT_EQ(ai.shoting->play_count(), 0u);
  EXPECT_FLOAT_EQ(ai.floorBlood->transform().local_scale().x, 0.01f);
  EXPECT_EQ(manager().playerCounts, 0);
}

}  // namespace
}  // namespace red_light_test
