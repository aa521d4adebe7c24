// The duel through the headless game: the bot plays it from "SlapScene" to the race, and the
// trace tells the story of the attempts.
#include "support/run_recess.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using test_support::fresh_dir;
using test_support::run_recess;

TEST(SlapHeadless, AutoplayReachesTheRace) {
  for (const char* seed : {"3", "11"}) {
    auto dir = fresh_dir("slap-autoplay");
    auto r = run_recess(dir, "", std::string("--scene SlapScene --autoplay --loads 2 --seconds 150 --seed ") + seed);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto scenes = r.scenes();
    ASSERT_GE(scenes.size(), 2u) << seed;
    EXPECT_EQ(scenes[0], "SlapScene");
    EXPECT_EQ(scenes[1], "RunnerScene");
    int attempts = 0;
    for (auto& l : r.of_type("log")) {
      const std::string text = l["text"];
      if (text.rfind("Lose Count:", 0) == 0) ++attempts;
      // The bot stops the needle near upright: every throw is a strong one.
      if (text == "15") ADD_FAILURE() << "weak throw with seed " << seed;
    }
    EXPECT_GE(attempts, 1);
    EXPECT_LE(attempts, 5);
  }
}

// The duels players reported frozen for good: the rival's card bounced off the floor and fell for
// ever at 48 fps, and at 60 fps one seed in a few thousand sent it through the floor. Each now
// plays on to the race.
TEST(SlapHeadless, TheDuelsOnceFrozenReachTheRace) {
  struct Case {
    int fps, seed;
  };
  for (const Case c : {Case{48, 3}, Case{60, 836}, Case{144, 1}}) {
    SCOPED_TRACE("--fps " + std::to_string(c.fps) + " --seed " + std::to_string(c.seed));
    auto r = run_recess(fresh_dir("slap-frozen"), "",
                        "--scene SlapScene --autoplay --loads 1 --seconds 150 --fps " + std::to_string(c.fps) +
                            " --seed " + std::to_string(c.seed));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"SlapScene", "RunnerScene"}));
  }
}

// The reported taps at 144 fps: a strong throw of the player's, then the rival's throw, whose
// card must flip the player's at its first landing instead of bouncing away.
TEST(SlapHeadless, TheRivalsThrowAfterScriptedTapsAt144FpsFlipsAtOnce) {
  auto r = run_recess(fresh_dir("slap-144"), "3.0 click RedLetter\n5.0 tap 540 960\n7.7 tap 540 960\n",
                      "--scene SlapScene --fps 144 --seed 1 --seconds 30");
  ASSERT_EQ(r.status, 0) << r.err;
  double thrown = -1, flipped = -1;
  for (auto& l : r.of_type("log")) {
    const std::string text = l["text"];
    if (text.rfind("Dir:", 0) == 0 && thrown < 0) thrown = l["t"];
    if (text == "Carpti" && thrown >= 0 && flipped < 0) flipped = l["t"];
  }
  ASSERT_GE(thrown, 0) << "the rival never threw";
  ASSERT_GE(flipped, 0) << "the rival's card never flipped the player's";
  EXPECT_LT(flipped - thrown, 0.25);
}

// At a few frames per second the strength needle jumps tens of degrees between frames and is
// never seen inside the upright band; the bot still stops it and plays the duel out.
class SlapBotAtLowRates : public ::testing::TestWithParam<int> {};

TEST_P(SlapBotAtLowRates, PlaysTheDuelToTheRace) {
  auto r = run_recess(fresh_dir("slap-low-rate"), "",
                      "--scene SlapScene --autoplay --loads 1 --seconds 200 --seed 1 --fps " +
                          std::to_string(GetParam()));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.scenes(), (std::vector<std::string>{"SlapScene", "RunnerScene"}));
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, SlapBotAtLowRates, ::testing::Values(3, 5, 7));

TEST(SlapHeadless, KeyAFromTheIntroLoadsTheRace) {
  auto dir = fresh_dir("slap-key");
  auto r = run_recess(dir, "0.5 key A\n7 quit\n", "--scene SlapScene");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.scenes().size(), 2u);
  for (auto& l : r.trace)
    if (l["type"] == "scene" && l["name"] == "RunnerScene") {
      EXPECT_NEAR(double(l["t"]), 5.2, 0.04);
    }
}

}  // namespace
