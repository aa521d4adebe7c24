// The pointer the game sees across a pause: a press held into it ends when the game runs again,
// where the finger was at the pause; a finger down at the resume is a new press a frame later;
// what went down and up while paused is never seen. Frames with no pause pass unchanged.
#include "engine/input/pause_edges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace recess {
namespace {

// One frame of the raw pointer: 'd' down, 'h' held, 'u' up, '.' nothing; 'P' a paused frame.
InputSnapshot raw(char c, Vec2 at) {
  InputSnapshot s;
  s.pointer = at;
  s.pointer_down = c == 'd';
  s.pointer_held = c == 'd' || c == 'h';
  s.pointer_up = c == 'u';
  return s;
}

// What the game saw in each running frame, in the same letters.
std::string seen(const std::string& frames) {
  PauseEdges edges;
  std::string out;
  for (char c : frames) {
    if (c == 'P') {
      edges.paused();
      continue;
    }
    const InputSnapshot s = edges.running(raw(c, {10, 20}));
    out += s.pointer_down && s.pointer_up ? 't' : s.pointer_down ? 'd' : s.pointer_up ? 'u' : s.pointer_held ? 'h' : '.';
  }
  return out;
}

struct Case {
  const char* name;
  const char* raw;   // running frames and paused ones ('P')
  const char* seen;  // what the game saw in the running frames
};

class PauseEdgesTable : public ::testing::TestWithParam<Case> {};

TEST_P(PauseEdgesTable, TheGameSeesEveryPressBeginAndEnd) { EXPECT_EQ(seen(GetParam().raw), GetParam().seen); }

INSTANTIATE_TEST_SUITE_P(
    Cases, PauseEdgesTable,
    ::testing::Values(Case{"NoPause", "dhhu.dhu", "dhhu.dhu"},
                      Case{"LiftedWhilePaused", "dhPPP..", "dhu."},      // the release at the resume
                      Case{"HeldThroughThePause", "dhPPPhhhu", "dhudhu"}, // a new press after it
                      Case{"PressedWhilePausedAndHeld", "..PPPhhu", "..dhu"},
                      Case{"TappedWhilePaused", "..PPP...", "....."},
                      Case{"PressedWhilePausedLiftedAtTheResume", "..PPPu.", "...."},
                      Case{"HeldBeforeAnyPauseIsTheDriversOwn", "hhu", "hhu"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PauseEdges, TheReleaseAtTheResumeIsWhereTheFingerWasAtThePause) {
  PauseEdges edges;
  edges.running(raw('d', {100, 100}));
  edges.running(raw('h', {100, 400}));
  edges.paused();
  const InputSnapshot s = edges.running(raw('h', {900, 900}));
  EXPECT_TRUE(s.pointer_up);
  EXPECT_EQ(s.pointer, Vec2(100, 400));
  EXPECT_EQ(s.pointer_delta, Vec2(0, 0));
}

}  // namespace
}  // namespace recess
