// Whole races through the headless game: the bot's, and one nobody plays after the first touch.
#include "support/run_recess.h"

namespace {

using test_support::fresh_dir;
using test_support::run_recess;

constexpr const char* kRace = "--scene RunnerScene --clock 2024-05-01T10:00:00 --seed 5 ";

TEST(HeadlessRace, TheBotRunsOnGreenStopsBeforeRedAndWins) {
  auto dir = fresh_dir("race-bot");
  auto r = run_recess(dir, "", std::string(kRace) + "--autoplay --seconds 110 --loads 1");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.scenes(), (std::vector<std::string>{"RunnerScene", "Win"}));
  int shots = 0;
  for (auto& s : r.of_type("sound"))
    if (s["object"] == "GunShot") ++shots;
  EXPECT_EQ(shots, 0) << "the user's runner was never shot";
}

TEST(HeadlessRace, NoInputAfterTheFirstTouchLosesAtTheTimeOut) {
  auto dir = fresh_dir("race-idle");
  auto r = run_recess(dir, "0.5 down 540 1300\n0.6 up 540 1300\n", std::string(kRace) + "--seconds 101 --loads 1");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.scenes(), (std::vector<std::string>{"RunnerScene", "Lose"}));
  // Touch at 0.5 s, the race 3.5 s later, the time-out 90 s after that, "Lose" 5.5 s on.
  for (auto& l : r.trace)
    if (l["type"] == "scene" && l["name"] == "Lose") {
      EXPECT_NEAR(l["t"].get<double>(), 99.5, 0.02);
    }
  auto prefs = r.of_type("pref");
  ASSERT_GE(prefs.size(), 2u);
  EXPECT_EQ(prefs[0]["value"], "Sugar");
  EXPECT_EQ(prefs[1]["value"], "RunnerScene");
}

}  // namespace
