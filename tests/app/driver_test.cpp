// The headless command line: bad input is refused before anything runs or is written.
#include "app/run/frame_times.h"
#include "app/run/input_feeder.h"
#include "app/run/script.h"
#include "support/run_recess.h"

using namespace recess::app;
using test_support::fresh_dir;
using test_support::run_recess;

namespace {

// The script lists its times out of order, so the indices below go by the sorted list: click 0.5,
// tap 1.5, key 2, focus-lost 2.5, focus-gained 2.6, dump 3, quit 4. The comment line yields no
// event, and the trailing comment must not end up in the click's name.
TEST(Script, ParsesEveryEventAndSortsByTime) {
  auto p = parse_script("# comment\n1.5 tap 10 20\n0.5 click Play Button  # trailing\n"
                        "2 key a\n3 dump\n4 quit\n2.5 focus-lost\n2.6 focus-gained\n");
  ASSERT_FALSE(p.error);
  ASSERT_EQ(p.events.size(), 7u);
  EXPECT_EQ(p.events[3].kind, ScriptEvent::Kind::FocusLost);
  EXPECT_EQ(p.events[4].kind, ScriptEvent::Kind::FocusGained);
  EXPECT_EQ(p.events[0].kind, ScriptEvent::Kind::Click);
  EXPECT_EQ(p.events[0].name, "Play Button");
  EXPECT_EQ(p.events[1].kind, ScriptEvent::Kind::Tap);
  EXPECT_FLOAT_EQ(p.events[1].y, 20);
}

// As the window's pointer queue does: one press or one release a frame, the events after it
// waiting with it.
TEST(Script, AnUpAndADownDueInOneFrameReachTheGameInTwo) {
  const auto p = parse_script("1 down 10 10\n2 up 10 10\n2 down 30 30\n2 move 40 40\n");
  InputFeeder feeder(p, false);
  recess::InputSnapshot first, second, third;
  feeder.feed(1.0, first);
  EXPECT_TRUE(first.pointer_down && first.pointer_held);
  // Three events are due at 2.0, but only the lift is delivered; the press and the move behind it
  // stay queued.
  feeder.feed(2.0, second);
  EXPECT_TRUE(second.pointer_up);
  EXPECT_FALSE(second.pointer_down || second.pointer_held) << "the lift and the new press are one frame";
  // No event has this time, so what arrives is left over from 2.0. The move does not wait a
  // further frame, which is why the pointer is at 40, 40 and not at the press's 30, 30.
  feeder.feed(2.0 + 1.0 / 60, third);
  EXPECT_TRUE(third.pointer_down && third.pointer_held && !third.pointer_up);
  EXPECT_EQ(third.pointer, recess::Vec2(40, 40));
}

// One bad script, the line number the parser must blame (from 1, blank lines counted, so a lone
// tap after two empty lines fails at 3) and a piece of the message.
struct BadLine {
  const char* text;
  int line;
  const char* says;
};

// GoogleTest finds this through its argument's namespace; going through PrintToString escapes the
// newlines, so a script stays on one line in the test listing.
void PrintTo(const BadLine& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.text)); }

class ScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptErrors, NameTheLineAndTheProblem) {
  auto p = parse_script(GetParam().text);
  ASSERT_TRUE(p.error);
  EXPECT_EQ(p.error->line, GetParam().line);
  EXPECT_NE(p.error->message.find(GetParam().says), std::string::npos) << p.error->message;
  EXPECT_TRUE(p.events.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptErrors,
                         ::testing::Values(BadLine{"1 tap 1 2\nx tap 1 2\n", 2, "not a time"},
                                           BadLine{"-1 quit\n", 1, "not a time"},
                                           BadLine{"1 jump\n", 1, "unknown event 'jump'"},
                                           BadLine{"\n\n1 tap 1\n", 3, "two coordinates"},
                                           BadLine{"1 tap a b\n", 1, "must be numbers"},
                                           BadLine{"1 key ab\n", 1, "one letter"},
                                           BadLine{"1 click\n", 1, "name"},
                                           BadLine{"1 quit now\n", 1, "nothing after"},
                                           BadLine{"1 focus-lost 2\n", 1, "nothing after"},
                                           BadLine{"1 focus\n", 1, "focus-lost or focus-gained"},
                                           BadLine{"1\n", 1, "missing the event"}));

struct BadRun {
  const char* script;
  const char* args;
  const char* says;
};

void PrintTo(const BadRun& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.args)); }

class RefusedRuns : public ::testing::TestWithParam<BadRun> {};

TEST_P(RefusedRuns, ExitTwoWithOneLineAndWriteNothing) {
  auto dir = fresh_dir("refused");
  std::filesystem::remove_all(dir);  // the run must not create it
  auto r = run_recess(dir, GetParam().script, GetParam().args);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir));
  EXPECT_TRUE(r.trace.empty());
}

// Except in the first row, the script is a good one, so the refusal can only come from the
// arguments. For the jitter, 1 is already too much, and a negative or infinite share is refused as
// well.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedRuns,
    ::testing::Values(BadRun{"1 tap 1 2\n2 nonsense\n", "", ":2: unknown event"},
                      BadRun{"1 quit\n", "--scene Nowhere", "no scene named 'Nowhere'"},
                      BadRun{"1 quit\n", "--clock 2026-13-01T00:00:00", "--clock"},
                      BadRun{"1 quit\n", "--clock tomorrow", "--clock"},
                      BadRun{"1 quit\n", "--fps 0", "--fps"},
                      BadRun{"1 quit\n", "--fps 30.5", "--fps"},
                      BadRun{"1 quit\n", "--seed x", "--seed"},
                      BadRun{"1 quit\n", "--frame-jitter 1", "--frame-jitter"},
                      BadRun{"1 quit\n", "--frame-jitter -0.2", "--frame-jitter"},
                      BadRun{"1 quit\n", "--frame-jitter inf", "--frame-jitter"},
                      BadRun{"1 quit\n", "--frame-jitter half", "--frame-jitter"}));

// Uneven frames: every frame time within the asked share of 1/fps, spread over the range, the
// same for the same seed and different for another; no jitter is frame / fps exactly.
TEST(FrameTimes, JitteredFramesStayInRangeAndRepeatWithTheSeed) {
  FrameTimes even(60, 0, 7);
  // Compared exactly, so the times have to come from a division; adding 1/60 six hundred times
  // would gather rounding error.
  for (std::uint64_t f : {0u, 1u, 59u, 600u}) EXPECT_EQ(even.at(f), static_cast<double>(f) / 60);
  FrameTimes a(48, 0.5, 3), b(48, 0.5, 3), c(48, 0.5, 4);
  double last = a.at(0), shortest = 1, longest = 0;
  bool differs = false;
  EXPECT_EQ(last, 0);
  for (std::uint64_t f = 1; f < 5000; ++f) {
    const double t = a.at(f);
    const double dt = t - last;
    last = t;
    shortest = std::min(shortest, dt);
    longest = std::max(longest, dt);
    EXPECT_EQ(t, b.at(f));
    differs |= t != c.at(f);
  }
  EXPECT_GE(shortest, 0.5 / 48 - 1e-9);
  EXPECT_LE(longest, 1.5 / 48 + 1e-9);
  // A jitter of 0.5 allows gaps from 0.5/48 to 1.5/48 s. These two checks require the 4999 gaps to
  // come near both ends, which a generator stuck around the middle would fail.
  EXPECT_LT(shortest, 0.55 / 48);
  EXPECT_GT(longest, 1.45 / 48);
  // The gaps must average out: 4999 frames at 48 fps last about 104.1 s, and the jitter may shift
  // the end by 5%, about 5.2 s.
  EXPECT_NEAR(last, 4999.0 / 48, 0.05 * 4999.0 / 48);
  EXPECT_TRUE(differs);
}

TEST(Trace, LinesCarryTimeFrameAndTypeAndDumpsShowLabels) {
  auto dir = fresh_dir("trace");
  auto r = run_recess(dir, "0.25 dump\n0.5 quit\n", "");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_FALSE(r.trace.empty());
  EXPECT_EQ(r.trace[0]["type"], "scene");
  EXPECT_EQ(r.trace[0]["name"], "Splash");
  EXPECT_EQ(r.trace[0]["index"], 0);
  auto states = r.of_type("state");
  ASSERT_EQ(states.size(), 1u);
  EXPECT_DOUBLE_EQ(states[0]["t"].get<double>(), 0.25);
  // No --fps is given, and 0.25 s is frame 15 at 60 frames a second.
  EXPECT_EQ(states[0]["frame"], 15);
  bool play_label = false;
  for (auto& o : states[0]["objects"]) play_label |= o.value("text", "") == "Play";
  EXPECT_TRUE(play_label);
}

TEST(Trace, AClickOnAMissingControlIsLoggedAndTheRunGoesOn) {
  auto dir = fresh_dir("missing-click");
  auto r = run_recess(dir, "0.2 click Nothing\n0.5 click Play\n1 quit\n", "");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_FALSE(r.of_type("error").empty());
  // Reaching this scene needs the second click, so the failed one at 0.2 neither ended the run nor
  // blocked later events.
  EXPECT_EQ(r.scenes().back(), "SlapScene");
}

}  // namespace
