// The marbles scenes through the game binary: the scene keys, and the autoplay bot playing each
// match to its result scene.
#include "support/run_recess.h"

#include <string>
#include <vector>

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

// Swipes of 3.4e38 px from a script are held to the screen: every throw is a strong one, and both
// games still come to their end (the marble made no number never came to rest).
TEST_P(Autoplay, SwipesPastTheScreenStillEndTheMatch) {
  const std::string scene = GetParam();
  std::string script;
  for (int i = 0; i < 60; ++i) {
    const int t = 3 + i * 5;
    script += std::to_string(t) + " down 540 500\n" + std::to_string(t) + ".2 up 540 3.4e38\n";
  }
  auto r = run_recess(fresh_dir("marbles-huge"), script, "--scene " + scene + " --seconds 301 --loads 1 --seed 3");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto scenes = r.scenes();
  ASSERT_EQ(scenes.size(), 2u) << "the match never ended";
  EXPECT_TRUE(scenes[1] == "Win" || scenes[1] == "Lose") << scenes[1];
}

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

// Five times the same good swipe in the line game: each new marble stops short of the line
// behind the earlier ones, and still wins its pair against a rival marble metres away, at any
// frame rate.
class RepeatedSwipe : public ::testing::TestWithParam<int> {};

TEST_P(RepeatedSwipe, EachPairGoesToTheMarbleNearerTheLine) {
  std::string script;
  for (int i = 0; i < 5; ++i) {
    const double t = 1.0 + 15.5 * i;
    script += std::to_string(t) + " down 540 400\n" + std::to_string(t + 0.1) + " move 540 550\n" +
              std::to_string(t + 0.2) + " up 540 700\n";
  }
  auto r = run_recess(fresh_dir("marbles-repeat"), script,
                      "--scene MarbleGame_1 --seconds 120 --loads 1 --seed 1 --fps " +
                          std::to_string(GetParam()));
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<float> user, rival;
  for (auto& l : r.of_type("log")) {
    const std::string text = l["text"];
    if (text.rfind("玩家 :", 0) == 0) user.push_back(std::stof(text.substr(std::string("玩家 :").size())));
    if (text.rfind("ENEMY : ", 0) == 0) rival.push_back(std::stof(text.substr(8)));
  }
  ASSERT_EQ(user.size(), 5u);
  ASSERT_EQ(rival.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_LT(user[i], 2.0f) << "pair " << i + 1;
    EXPECT_LT(user[i], rival[i]) << "pair " << i + 1;
  }
  const auto scenes = r.scenes();
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1], "Win");
}

INSTANTIATE_TEST_SUITE_P(FrameRates, RepeatedSwipe, ::testing::Values(30, 60, 144));

// A swipe the length of the screen throws the marble over the back wall: it comes to a stop
// out of the pit (on the yard, or held where it fell past it) instead of falling for ever, and
// the match goes on with the opponent's marble, dealt as after any throw.
class ThrowOutOfThePit : public ::testing::TestWithParam<int> {};

TEST_P(ThrowOutOfThePit, EndsOutOfThePitAndTheMatchGoesOn) {
  auto r = run_recess(fresh_dir("marbles-out"),
                      "1 down 540 100\n1.1 move 540 900\n1.2 up 540 1800\n19 dump\n",
                      "--scene MarbleGame_2 --seconds 20 --seed 1 --fps " + std::to_string(GetParam()));
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<double> dealt;
  for (auto& s : r.of_type("sound"))
    if (s["object"] == "kesedenCikarir") dealt.push_back(s["t"]);
  ASSERT_GE(dealt.size(), 3u) << "the user's, the opponent's and the user's next marble";
  EXPECT_NEAR(dealt[1] - 1.2, 6.5, 0.1);
  int out = 0;
  for (auto& o : r.last_state()) {
    if (o["name"] != "Marble" || o["position"][2].get<double>() < 6.6) continue;
    ++out;
    EXPECT_GT(o["position"][1].get<double>(), -21.0) << "still falling";
  }
  EXPECT_EQ(out, 1);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, ThrowOutOfThePit, ::testing::Values(30, 60, 144));

}  // namespace
