// The autoplay summary: which scene ends a mini-game decides its result, and the binary's
// summary agrees with the scene loads of its own trace, whatever scenes the build list holds.
#include "app/run/ring_summary.h"
#include "support/run_recess.h"

#include <map>

using recess::app::RingSummary;
using test_support::fresh_dir;
using test_support::run_recess;

namespace {

const std::vector<std::string> kBuildList = {"Splash", "RunnerScene", "SlapScene", "Sugar", "MarbleGame_2",
                                             "MarbleGame_1", "NewScenesComing", "Win", "Lose"};

const RingSummary::Line& line(const RingSummary& s, const std::string& game) {
  for (const auto& l : s.lines())
    if (l.game == game) return l;
  throw std::runtime_error("no line for " + game);
}

TEST(RingSummary, TheNextSceneDecidesTheResultAndTimeRunsUntilIt) {
  RingSummary s(kBuildList);
  std::vector<std::string> games;
  for (const auto& l : s.lines()) games.push_back(l.game);
  EXPECT_EQ(games, (std::vector<std::string>{"RunnerScene", "SlapScene", "Sugar", "MarbleGame_2", "MarbleGame_1"}));

  // (scene loaded, at driver time); load counts go up by one each.
  const std::pair<const char*, double> loads[] = {
      {"Splash", 0},      {"SlapScene", 1},      {"RunnerScene", 31},  // the duel's win leads to the race
      {"Win", 91},        {"RunnerScene", 95},   {"Lose", 125},        // a replay, lost
      {"Sugar", 130},     {"Sugar", 140},        {"Win", 170},         // a restart counts, with no result
      {"MarbleGame_2", 175}, {"Splash", 200},    {"SlapScene", 201},   // left without a result
  };
  std::uint64_t n = 0;
  for (const auto& [scene, t] : loads) s.observe(++n, scene, t);
  s.observe(n, "SlapScene", 230);  // no new load: nothing changes
  s.finish(241);
  s.finish(500);  // a second finish adds nothing

  struct Want {
    const char* game;
    int played, won, lost;
    double seconds;
  };
  const Want want[] = {
      {"SlapScene", 2, 1, 0, 30 + 40},
      {"RunnerScene", 2, 1, 1, 60 + 30},
      {"Sugar", 2, 1, 0, 10 + 30},
      {"MarbleGame_2", 1, 0, 0, 25},
      {"MarbleGame_1", 0, 0, 0, 0},
  };
  for (const Want& w : want) {
    const auto& l = line(s, w.game);
    EXPECT_EQ(l.played, w.played) << w.game;
    EXPECT_EQ(l.won, w.won) << w.game;
    EXPECT_EQ(l.lost, w.lost) << w.game;
    EXPECT_DOUBLE_EQ(l.seconds, w.seconds) << w.game;
  }
  EXPECT_EQ(RingSummary::format(line(s, "RunnerScene")), "summary RunnerScene: played 2, won 1, lost 1, 90.0 seconds");
}

TEST(RingSummary, OnlySlapSceneWinsByGoingOnToTheRace) {
  RingSummary s(kBuildList);
  s.observe(1, "Sugar", 0);
  s.observe(2, "RunnerScene", 5);
  EXPECT_EQ(line(s, "Sugar").won, 0);
  EXPECT_EQ(line(s, "RunnerScene").played, 1);
}

// The binary's summary, read against the scene lines of the same trace.
TEST(RingSummaryRun, AutoplayPrintsOneLinePerMiniGameThatMatchesItsTrace) {
  const auto dir = fresh_dir("summary");
  const auto r = run_recess(dir, "", "--autoplay --loads 12 --seconds 1200 --seed 3");
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<std::string, RingSummary::Line> expected;
  std::string current;
  double since = 0;
  for (const auto& l : r.trace) {
    if (l["type"] != "scene") continue;
    const std::string name = l["name"];
    const double t = l["t"];
    if (RingSummary::is_mini_game(current)) {
      auto& e = expected[current];
      e.seconds += t - since;
      e.won += name == "Win" || (current == "SlapScene" && name == "RunnerScene");
      e.lost += name == "Lose";
    }
    if (RingSummary::is_mini_game(name)) ++expected[name].played;
    current = name;
    since = t;
  }
  ASSERT_FALSE(expected.empty()) << "the bots never left the openers";

  const auto lines = r.of_type("summary");
  ASSERT_FALSE(lines.empty());
  double last_t = r.trace.back()["t"];
  for (const auto& l : lines) {
    const std::string game = l["game"];
    const auto& e = expected[game];
    EXPECT_EQ(l["played"], e.played) << game;
    EXPECT_EQ(l["won"], e.won) << game;
    EXPECT_EQ(l["lost"], e.lost) << game;
    const double open = game == current ? last_t - since : 0;  // the scene the run stopped in
    EXPECT_NEAR(l["seconds"].get<double>(), e.seconds + open, 0.05) << game;
  }
  EXPECT_EQ(r.trace.back()["type"], "summary") << "the summary closes the trace";
}

TEST(RingSummaryRun, TheSecondsBoundEndsARunShortOfItsLoadsWithTheSummary) {
  // A bot that stalls holds its scene forever; the bound still ends the run and the summary comes.
  const auto dir = fresh_dir("summary-bound");
  const auto r = run_recess(dir, "", "--autoplay --loads 100000 --seconds 20 --seed 3");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = r.of_type("summary");
  EXPECT_FALSE(lines.empty());
  EXPECT_LT(r.trace.back()["t"].get<double>(), 20.0);
}

}  // namespace
