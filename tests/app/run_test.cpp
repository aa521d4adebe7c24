// The run on a platform that draws and on one that does not: the stop rules, --speed, the
// screenshot due, the timed frames, focus and a trace that cannot be written, each the same
// wherever the run plays. A platform here is a fake with a clock of its own.
#include "app/run/run.h"

#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace recess;
using app::Options;
using app::Platform;
using app::PlatformInput;
using app::Presentation;

// Loads the next scene of the build list in its third frame.
class MovesOn : public Component {
 public:
  int frames = 0;
  void update() override {
    // Equality makes each mover ask for a load once. Every build of a scene creates a new mover
    // counting from zero, so loads come three frames apart, and the modulo leads from C back to A.
    if (++frames == 3) SceneManager::get().load((SceneManager::get().active_index() + 1) % 3);
  }
};

// Records what the run hands to its platform and feeds it input chosen by the test. Reading the
// clock is what moves it, so the number of reads decides how much time passes and real time plays
// no part.
class FakePlatform final : public Platform {
 public:
  explicit FakePlatform(bool drawn) : drawn_(drawn) {}
  bool draws() const override { return drawn_; }
  // Each frame a tenth of a second later.
  double clock() override { return clock_ += 0.1; }
  PlatformInput input() override {
    PlatformInput in;
    // The hook gets the count before it goes up, so the first frame's input is number 0.
    if (on_input) on_input(inputs, in);
    ++inputs;
    return in;
  }
  bool stepped(Scene* scene, double) override {
    // A missing scene still adds an entry, so the size of this list is the number of game frames
    // run.
    stepped_in.push_back(scene ? scene->name() : "");
    return true;
  }
  void present(const Presentation& frame) override {
    ++presents;
    if (frame.screenshot) shots.push_back({*frame.screenshot, Time::unscaled_time()});
  }

  std::function<void(int, PlatformInput&)> on_input;
  int inputs = 0, presents = 0;
  std::vector<std::string> stepped_in;
  std::vector<std::pair<std::string, double>> shots;

 private:
  bool drawn_;
  double clock_ = 0;
};

class RunTest : public ::testing::Test {
 protected:
  // Tests also call this themselves between two runs, because game time, preferences and the scene
  // manager are global and would carry over from the first run.
  void SetUp() override {
    Time::reset();
    prefs::open({});
    auto builder = [](Scene& s) { s.create("Mover").add_component<MovesOn>(); };
    SceneManager::get().set_build_list({{"A", builder}, {"B", builder}, {"C", builder}});
    SceneManager::get().load_now(0);
  }
  void TearDown() override { SceneManager::get().unload(); }

  // Plays the run to its end; returns the exit status.
  static int play(app::Run& run, Platform& p, int max_frames = 10000) {
    // The cap turns a run that never stops into failed counts instead of a hang. The exit status
    // comes from finish, which is called however the loop ended.
    for (int i = 0; i < max_frames && run.frame(p); ++i) {
    }
    return run.finish(p);
  }
  // Zero seconds sets no time limit, so such a run needs another rule to end it.
  static Options fixed(double seconds = 0) {
    Options o;
    o.fixed_step = true;
    o.seconds = seconds;
    return o;
  }
};

TEST_F(RunTest, TheStopRulesStopADrawnRunWhereTheyStopAHeadlessOne) {
  const struct {
    const char* rule;
    Options options;
    std::size_t frames;  // game frames run
  } cases[] = {
      {"--seconds 0.5 at 60 fps: frames 0 to 29", fixed(0.5), 30},
      {"--loads 1: the frame that loads B is the last", [] { auto o = fixed(); o.loads = 1; return o; }(), 3},
      {"--loads 2", [] { auto o = fixed(); o.loads = 2; return o; }(), 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    for (bool drawn : {false, true}) {
      SetUp();
      FakePlatform p(drawn);
      app::Run run(c.options, {}, nullptr);
      EXPECT_EQ(play(run, p), 0);
      EXPECT_EQ(p.stepped_in.size(), c.frames) << (drawn ? "drawn" : "headless");
      // One picture per game frame holds here because the speed is left at its default.
      EXPECT_EQ(p.presents, static_cast<int>(c.frames));
      TearDown();
    }
  }
}

TEST_F(RunTest, WithoutAFixedStepGameTimeFollowsThePlatformsClockAndSecondsCountOnIt) {
  FakePlatform p(true);
  Options o;
  o.seconds = 1;
  app::Run run(o, {}, nullptr);
  EXPECT_EQ(play(run, p), 0);
  // Frames at 0.1 ... 0.9 run; the one at 1.0 does not.
  EXPECT_EQ(p.stepped_in.size(), 9u);
  // The clock is a sum of tenths, which binary cannot hold exactly, hence the tolerance.
  EXPECT_NEAR(Time::unscaled_time(), 0.9, 1e-6);
}

TEST_F(RunTest, TheScriptsQuitEndsTheRunAfterItsFrameAndThePlatformsBeforeTheNext) {
  {
    FakePlatform p(true);
    app::Run run(fixed(), app::parse_script("0.05 quit\n"), nullptr);
    EXPECT_EQ(play(run, p), 0);
    EXPECT_EQ(p.stepped_in.size(), 4u) << "frames 0 to 3 (0.05 s at 60 fps)";
    EXPECT_EQ(p.presents, 4) << "the quitting frame is shown";
  }
  SetUp();
  FakePlatform p(true);
  // Input 2 is the third one read. Input comes before the game steps, so only frames 0 and 1 have
  // run by then.
  p.on_input = [](int n, PlatformInput& in) { in.quit = n == 2; };
  app::Run run(fixed(), {}, nullptr);
  EXPECT_EQ(play(run, p), 0);
  EXPECT_EQ(p.stepped_in.size(), 2u) << "the window closed before the third frame";
}

TEST_F(RunTest, SpeedRunsThatManyGameFramesPerFrameShownAndStopsBetweenThem) {
  {
    FakePlatform p(true);
    Options o = fixed(1);
    o.speed = 5;
    app::Run run(o, {}, nullptr);
    EXPECT_EQ(play(run, p), 0);
    EXPECT_EQ(p.stepped_in.size(), 60u);
    // 60 game frames at five per picture make 12 pictures.
    EXPECT_EQ(p.presents, 12);
  }
  SetUp();
  FakePlatform p(true);
  Options o = fixed();
  o.speed = 5;
  o.loads = 1;
  app::Run run(o, {}, nullptr);
  // A single call may run five game frames, but the load in the third one meets the limit and cuts
  // the batch short.
  EXPECT_FALSE(run.frame(p)) << "B loads in frame 2; the run stops before frame 3";
  EXPECT_EQ((std::vector<std::string>{"A", "A", "B"}), p.stepped_in);
  EXPECT_EQ(p.presents, 1) << "what ran is shown";
  EXPECT_EQ(run.finish(p), 0);
}

TEST_F(RunTest, TheScreenshotIsDueInTheFirstFrameAtItsTimeAndEndsARunWithoutSeconds) {
  {
    FakePlatform p(true);
    Options o = fixed();
    o.screenshot_file = "shot.png";
    o.screenshot_at = 0.25;
    app::Run run(o, {}, nullptr);
    EXPECT_EQ(play(run, p), 0);
    ASSERT_EQ(p.shots.size(), 1u);
    EXPECT_EQ(p.shots[0].first, "shot.png");
    EXPECT_NEAR(p.shots[0].second, 0.25, 1e-9) << "frame 15 at 60 fps";
    // Frame 15 is the sixteenth, counting from 0.
    EXPECT_EQ(p.presents, 16) << "the run ends with the picture";
  }
  SetUp();
  FakePlatform p(true);
  Options o = fixed(1);
  o.screenshot_file = "shot.png";
  o.screenshot_at = 0.25;
  app::Run run(o, {}, nullptr);
  EXPECT_EQ(play(run, p), 0);
  // Game time stays past 0.25 for the 44 frames after the shot, yet the picture is asked for once.
  EXPECT_EQ(p.shots.size(), 1u);
  EXPECT_EQ(p.presents, 60) << "with --seconds the run goes on to its end";
}

TEST_F(RunTest, BenchFramesAreTimedOnThePlatformsClockAndEndTheRunWithOneLine) {
  FakePlatform p(true);
  Options o;
  o.bench_frames = 4;
  app::Run run(o, {}, nullptr);
  // Capture has to start before the run, since the line is printed somewhere between its first
  // frame and its finish.
  testing::internal::CaptureStdout();
  EXPECT_EQ(play(run, p), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(p.presents, 4);
  // Each frame's clock is read at its start and its end: 0.1 s apart on the fake's clock.
  EXPECT_NE(out.find("bench: 4 frames at "), std::string::npos) << out;
  EXPECT_NE(out.find("median 100.00 ms"), std::string::npos) << out;
}

TEST_F(RunTest, FocusLostPausesTheGameUntilItComesBack) {
  FakePlatform p(true);
  // Focus is set only in the two frames where it changes, so the run itself has to remember the
  // pause through inputs 11 to 39.
  p.on_input = [](int n, PlatformInput& in) {
    if (n == 10) in.focused = false;
    if (n == 40) in.focused = true;
  };
  app::Run run(fixed(1), {}, nullptr);
  EXPECT_EQ(play(run, p), 0);
  // Paused frames still step and still count towards the seconds limit; otherwise the run would
  // last 90 frames.
  EXPECT_EQ(p.stepped_in.size(), 60u);
  // 30 of the 60 frames paused: game time went on for the other 30, less the frame it resumed in.
  EXPECT_NEAR(Time::unscaled_time(), 29.0 / 60, 1e-6);
}

TEST_F(RunTest, ATraceThatCannotBeWrittenEndsTheRunWithStatusOne) {
  for (bool drawn : {false, true}) {
    SetUp();
    FakePlatform p(drawn);
    Options o = fixed(10);
    // On Linux this device opens normally but fails writes as if the disk were full, so the error
    // shows up only once a line is written.
    o.trace_file = "/dev/full";
    app::Run run(o, {}, std::make_unique<app::TraceWriter>("/dev/full"));
    // Writing before the first frame means the failure is already there when the run starts, so no
    // game frame is stepped although the limit would allow 600.
    run.trace().write("log", {{"text", "the first line fails"}});
    EXPECT_EQ(play(run, p), 1);
    EXPECT_EQ(p.stepped_in.size(), 0u);
    TearDown();
  }
}

}  // namespace
