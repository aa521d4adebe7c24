// The ring of scenes, driven through the headless game as a player would drive it.
#include "support/run_recess.h"

using test_support::fresh_dir;
using test_support::run_recess;
using test_support::write_prefs;

namespace {

// Each test runs the game as its own process in a folder of its own, with a script of timed
// commands and a launch line, then reads what the run recorded. Exit status is asserted first,
// since a failed run leaves nothing worth comparing. After that the tests look at the list of
// scenes entered, the preference writes, the log lines or the dumped object states. Preferences in
// the folder are the only input besides script and arguments, so a test sets up a mid-game player
// by writing "NextScene" and "LastScene", and two runs share progress only by sharing a folder.
std::vector<std::string> names(const std::vector<std::string>& v) { return v; }

TEST(Ring, FirstLaunchOpensTheSlapCards) {
  auto dir = fresh_dir("ring-first");
  auto r = run_recess(dir, "0.5 click Play\n1.0 quit\n", "");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(names(r.scenes()), (std::vector<std::string>{"Splash", "SlapScene"}));
}

// One row of the table: `expected` is the scene entered after the press, and `with_keys` false
// means that no preferences are written before the run.
struct ResultCase {
  const char* screen;
  const char* control;
  bool with_keys;
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ResultCase. It prints the screen only, so rows for the same screen look alike in a report.
void PrintTo(const ResultCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.screen)); }

class ResultScreens : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultScreens, ControlsFollowTheKeysOrFallBackToSplash) {
  const auto& c = GetParam();
  auto dir = fresh_dir("ring-result");
  // The two keys hold different games, so a control that reads the wrong one fails: "Replay" must
  // give "Sugar" and "Next" must give "MarbleGame_2".
  if (c.with_keys) write_prefs(dir, {{"NextScene", "MarbleGame_2"}, {"LastScene", "Sugar"}});
  // The "Lose" panel fades in 1.5 s after the start; press once it is there.
  auto r = run_recess(dir, std::string("2.5 click ") + c.control + "\n3.0 quit\n",
                      std::string("--scene ") + c.screen);
  ASSERT_EQ(r.status, 0) << r.err;
  // This has to stop the test, because a press that did nothing leaves one scene and the index
  // below would run past the end.
  ASSERT_EQ(r.scenes().size(), 2u) << r.err;
  EXPECT_EQ(r.scenes()[1], c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResultScreens,
    ::testing::Values(ResultCase{"Win", "Next", false, "Splash"},
                      ResultCase{"Win", "Replay", false, "Splash"},
                      ResultCase{"Lose", "Next", false, "Splash"},
                      ResultCase{"Lose", "Replay", false, "Splash"},
                      ResultCase{"Win", "Next", true, "MarbleGame_2"},
                      ResultCase{"Win", "Replay", true, "Sugar"},
                      ResultCase{"Lose", "Next", true, "MarbleGame_2"},
                      ResultCase{"Lose", "Replay", true, "Sugar"}));

// A readable store whose scene keys name no game of the ring (edited by hand, from another build,
// or a result screen or the opener, which would loop for ever) never locks the player out: Play,
// Next and Replay go to the first game, with one line in the log.
TEST(Ring, SceneKeysThatNameNoGameGoToTheSlapCards) {
  // The element type is json rather than string so that the number 5 can be stored too. "sugar"
  // differs from a real scene only in case, so names must match exactly.
  const nlohmann::json bad[] = {"", "Nowhere", "Splash", "Win", "Lose", "sugar", 5};
  for (const auto& value : bad) {
    SCOPED_TRACE(value.dump());
    const struct {
      const char* scene;
      const char* script;
    } runs[] = {{"Splash", "0.5 click Play\n1.0 quit\n"},
                {"Win", "2.5 click Next\n3.0 quit\n"},
                {"Lose", "2.5 click Replay\n3.0 quit\n"}};
    for (const auto& run : runs) {
      SCOPED_TRACE(run.scene);
      auto dir = fresh_dir("ring-badkey");
      // Both keys get the bad value, so whichever one the pressed control reads is bad.
      write_prefs(dir, {{"NextScene", value}, {"LastScene", value}});
      auto r = run_recess(dir, run.script, std::string("--scene ") + run.scene);
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.scenes(), (std::vector<std::string>{run.scene, "SlapScene"}));
      int lines = 0;
      // The type is tested before the text is read, because indexing a const json object with a
      // key it lacks is undefined.
      for (const auto& l : r.trace)
        if (l["type"] == "log" && l["text"].get<std::string>().find("names no game of the ring") != std::string::npos)
          ++lines;
      EXPECT_EQ(lines, 1);
    }
  }
}

TEST(Ring, EndOfRingRewritesBothKeysAndLeadsBackToTheSlapCards) {
  auto dir = fresh_dir("ring-end");
  // Neither starting value is "SlapScene", so finding it in both keys below proves that they were
  // rewritten.
  write_prefs(dir, {{"NextScene", "Sugar"}, {"LastScene", "MarbleGame_1"}});
  auto r = run_recess(dir, "0.5 click Play\n1.0 quit\n", "--scene NewScenesComing");
  ASSERT_EQ(r.status, 0) << r.err;
  auto prefs = r.of_type("pref");
  // Guards the indexing below and allows further writes after the first two, whose order is fixed:
  // "NextScene", then "LastScene".
  ASSERT_GE(prefs.size(), 2u);
  EXPECT_EQ(prefs[0]["key"], "NextScene");
  EXPECT_EQ(prefs[0]["value"], "SlapScene");
  EXPECT_EQ(prefs[1]["key"], "LastScene");
  EXPECT_EQ(prefs[1]["value"], "SlapScene");
  EXPECT_EQ(r.scenes(), (std::vector<std::string>{"NewScenesComing", "SlapScene"}));
}

TEST(Ring, ARelaunchResumesTheLastMiniGameEntered) {
  auto dir = fresh_dir("ring-relaunch");
  // The test writes no preferences itself; entering "Sugar" here must leave the record that the
  // second run, in the same folder, resumes from.
  auto first = run_recess(dir, "0.5 quit\n", "--scene Sugar");
  ASSERT_EQ(first.status, 0) << first.err;
  auto second = run_recess(dir, "0.5 click Play\n1.0 quit\n", "");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.scenes(), (std::vector<std::string>{"Splash", "Sugar"}));
}

TEST(Ring, WinFillsWithFortyCopiesAndLoseFadesItsPanelIn) {
  auto dir = fresh_dir("ring-win");
  // 39 waits of at most 0.4 s: all copies are out by 15.6 s.
  auto win = run_recess(dir, "1.0 dump\n16.5 dump\n17 quit\n", "--scene Win --seed 7");
  ASSERT_EQ(win.status, 0) << win.err;
  int money = 0;
  for (auto& o : win.last_state()) money += o["name"] == "Money" ? 1 : 0;
  EXPECT_EQ(money, 40);

  // The dumps lie 0.1 s either side of the fade, which runs from 1.5 s to 2.0 s, so the exact
  // alphas 0 and 1 can be expected.
  auto lose = run_recess(fresh_dir("ring-lose"), "1.4 dump\n2.1 dump\n2.2 quit\n", "--scene Lose");
  ASSERT_EQ(lose.status, 0) << lose.err;
  auto states = lose.of_type("state");
  ASSERT_EQ(states.size(), 2u);
  auto alpha = [](const nlohmann::json& objects) {
    for (auto& o : objects)
      if (o["name"] == "RestartPanel") return o["alpha"].get<double>();
    // A missing panel gives a value that neither expectation accepts, so it can't pass for an
    // invisible one.
    return -1.0;
  };
  EXPECT_EQ(alpha(states[0]["objects"]), 0.0);  // still waiting its 1.5 s
  EXPECT_EQ(alpha(states[1]["objects"]), 1.0);  // faded in over 0.5 s
  for (auto& o : states[1]["objects"]) EXPECT_NE(o["name"], "Money");
}

TEST(Ring, AutoplayWalksTheWholeRing) {
  auto dir = fresh_dir("ring-autoplay");
  // The script is empty, so no quit command ends this run; it depends on the arguments.
  auto r = run_recess(dir, "", "--autoplay --loads 14 --seed 3");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto s = r.scenes();
  // Only presence is checked, not order or number of visits. The comparison is by content, as the
  // list holds std::string.
  auto seen = [&](const char* n) { return std::find(s.begin(), s.end(), n) != s.end(); };
  for (const char* n : {"Splash", "SlapScene", "RunnerScene", "Sugar", "MarbleGame_2",
                        "MarbleGame_1", "NewScenesComing", "Win"})
    EXPECT_TRUE(seen(n)) << n;
}

}  // namespace
