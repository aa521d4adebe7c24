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
