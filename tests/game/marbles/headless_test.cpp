// The marbles scenes through the game binary: the scene keys, and the autoplay bot playing each
// match to its result scene.
#include "support/run_recess.h"

using test_support::fresh_dir;
using test_support::run_recess;

namespace {

struct KeysCase {
  const char* scene;
  const char* next;
  const char* last;
};

class SceneKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(SceneKeys, EachMarblesSceneRecordsWhatFollowsAndWhatReplays) {
  const auto c = GetParam();
  auto r = run_recess(fresh_dir("marbles-keys"), "0.2 quit\n", std::string("--scene ") + c.scene);
  ASSERT_EQ(r.status, 0) << r.err;
  auto prefs = r.of_type("pref");
  ASSERT_EQ(prefs.size(), 2u);
  EXPECT_EQ(prefs[0]["key"], "NextScene");
  EXPECT_EQ(prefs[0]["value"], c.next);
  EXPECT_EQ(prefs[1]["key"], "LastScene");
  EXPECT_EQ(prefs[1]["value"], c.last);
}

INSTANTIATE_TEST_SUITE_P(Table, SceneKeys,
                         ::testing::Values(KeysCase{"MarbleGame_2", "MarbleGame_1", "MarbleGame_2"},
                                           KeysCase{"MarbleGame_1", "NewScenesComing",
                                                    "MarbleGame_1"}));

class Autoplay : public ::testing::TestWithParam<const char*> {};

TEST_P(Autoplay, TheBotPlaysTheMatchToAResultScene) {
  const std::string scene = GetParam();
  auto r = run_recess(fresh_dir("marbles-auto"), "",
                      "--scene " + scene + " --autoplay --seconds 400 --loads 1 --seed 5");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto scenes = r.scenes();
  ASSERT_EQ(scenes.size(), 2u) << r.err;
  EXPECT_TRUE(scenes[1] == "Win" || scenes[1] == "Lose") << scenes[1];
  int dealt = 0, shots = 0;
  for (auto& s : r.of_type("sound")) {
    dealt += s["object"] == "kesedenCikarir";
    shots += s["object"] == "shoot";
  }
  EXPECT_GE(dealt, 10);
  EXPECT_EQ(shots, 1);
  EXPECT_TRUE(r.of_type("error").empty()) << r.of_type("error")[0].dump();
  if (scene == "MarbleGame_1") {
    int pairs = 0;
    for (auto& l : r.of_type("log")) pairs += l["text"].get<std::string>().rfind("ENEMY : ", 0) == 0;
    EXPECT_GE(pairs, 5);
  }
}

INSTANTIATE_TEST_SUITE_P(BothMatches, Autoplay, ::testing::Values("MarbleGame_2", "MarbleGame_1"));

}  // namespace
