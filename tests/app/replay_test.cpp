// The whole game replays: two headless runs of the ring with the same seed, clock and input give
// the same trace, line for line, but for the data folder's path. An ordering fault (a container
// iterated by address, an event delivered in hash order, a timer read from the wall clock) shows
// here as a difference somewhere in the ring.
#include "support/run_recess.h"

#include <sstream>
#include <string>

using test_support::fresh_dir;
using test_support::run_recess;

namespace {

std::string without(std::string text, const std::string& part) {
  for (std::size_t at; !part.empty() && (at = text.find(part)) != std::string::npos;)
    text.replace(at, part.size(), "<data>");
  return text;
}

TEST(Replay, TheRingPlayedTwiceGivesTheSameTrace) {
  // State dumps through the ring compare every object's pose, text and colour too.
  std::ostringstream script;
  for (int t = 7; t <= 700; t += 7) script << t << " dump\n";
  const std::string args =
      "--autoplay --loads 14 --seconds 3000 --seed 7 --clock 2026-12-23T10:00:00";

  const auto dir_a = fresh_dir("replay-a");
  const auto dir_b = fresh_dir("replay-b");
  const auto a = run_recess(dir_a, script.str(), args);
  const auto b = run_recess(dir_b, script.str(), args);
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;

  int scenes = 0;
  for (const auto& line : a.trace) scenes += line["type"] == "scene" ? 1 : 0;
  ASSERT_GE(scenes, 14) << "the ring did not get round";

  ASSERT_EQ(a.trace.size(), b.trace.size());
  for (std::size_t i = 0; i < a.trace.size(); ++i) {
    const std::string la = without(a.trace[i].dump(), dir_a.string());
    const std::string lb = without(b.trace[i].dump(), dir_b.string());
    ASSERT_EQ(la, lb) << "traces part at line " << i + 1;
  }
}

}  // namespace
