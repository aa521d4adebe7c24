// Timed routines in scaled time: exact frame counts for waits (0 and less last one frame), a
// time-scale change during a wait, awaiting another routine, and routines ending with their
// object (deactivated or destroyed) or their scene, with their frames freed.
#include "engine/routine/routine.h"
#include "engine/scene/frame_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace recess {
namespace {

using ::testing::ElementsAre;

// Small coroutines note the frame they resume in or count the frames they live through, and the
// tests compare those numbers with exact values after stepping whole frames. The fixture has
// already run frame 0, so the count reads 1 when a test body begins, and the literal frame numbers
// below build on that. start_routine runs a routine at once up to its first wait; later steps
// resume it when it is due. FrameGuard tells a freed coroutine frame from one that is merely
// suspended.
class Host : public Component {};

// Sets a flag when the coroutine frame is destroyed, ended or stopped.
struct FrameGuard {
  bool* freed;
  // A coroutine's locals are destroyed with its frame, both when the body finishes and when a
  // suspended frame is destroyed from outside.
  ~FrameGuard() { *freed = true; }
};

Routine wait_and_note(float seconds, std::uint64_t* resumed) {
  co_await wait(seconds);
  *resumed = Time::frame_count();
}

Routine next_frame_and_note(std::uint64_t* resumed) {
  co_await next_frame();
  *resumed = Time::frame_count();
}

// The count is 1 as soon as the routine is started and grows by one each frame, so three steps
// later it reads 4. The loop has no exit: the routine has to be ended from outside.
Routine count_frames(int* n, bool* freed) {
  FrameGuard g{freed};
  for (;;) {
    ++*n;
    co_await next_frame();
  }
}

class Routines : public testing::FrameTest {
 protected:
  Host& host(const char* name = "Host") { return scene().create(name).add_component<Host>(); }
};

struct WaitCase {
  double fps;
  float seconds;
  int frames;  // frames from the one the wait began in to the one it resumes in
  int warmup;  // frames run before the wait begins
};

class RoutineWaits : public Routines, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaits, LastExactlyTheirFrames) {
  const WaitCase c = GetParam();
  fps = c.fps;
  Host& h = host();
  step(c.warmup);
  const std::uint64_t began = Time::frame_count();
  std::uint64_t resumed = 0;
  h.start_routine(wait_and_note(c.seconds, &resumed));
  step(c.frames - 1);
  EXPECT_EQ(resumed, 0u) << "resumed a frame early";
  step();
  EXPECT_EQ(resumed, began + static_cast<std::uint64_t>(c.frames));
}

// A wait ends in the first frame that reaches its length: 0.01 s at 60 fps is 0.6 of a frame and
// takes 1, 0.02 s is 1.2 and takes 2. The float 1.0f / 60 is slightly more than 1/60 yet must take
// 1 frame, not 2, so float error may not cost a frame. The warmup of 100000 and the 5000-frame
// wait hold the count exact far into the game.
INSTANTIATE_TEST_SUITE_P(
    Table, RoutineWaits,
    ::testing::Values(WaitCase{60, 1, 60, 0}, WaitCase{60, 1, 60, 7}, WaitCase{60, 0.5f, 30, 3},
                      WaitCase{60, 0, 1, 2}, WaitCase{60, -1, 1, 2}, WaitCase{60, 0.01f, 1, 1},
                      WaitCase{60, 0.02f, 2, 1}, WaitCase{60, 1.0f / 60, 1, 1},
                      WaitCase{30, 1, 30, 5}, WaitCase{50, 0.1f, 5, 2}, WaitCase{60, 1, 60, 100000},
                      WaitCase{50, 100, 5000, 3}));

TEST_F(Routines, NextFrameLastsOneFrame) {
  Host& h = host();
  step(4);
  std::uint64_t resumed = 0;
  h.start_routine(next_frame_and_note(&resumed));
  step();
  EXPECT_EQ(resumed, 6u);
}

// A wait that begins inside a per-frame hook counts from that frame.
class WaitsInUpdate : public Component {
 public:
  float seconds = 0;
  std::uint64_t began = 0, resumed = 0;
  void update() override {
    if (began) return;
    began = Time::frame_count();
    start_routine(wait_and_note(seconds, &resumed));
  }
};

TEST_F(Routines, WaitBegunInUpdateCountsFromThatFrame) {
  auto& zero = scene().create("Z").add_component<WaitsInUpdate>();
  auto& one = scene().create("O").add_component<WaitsInUpdate>();
  one.seconds = 1;
  step(3);
  EXPECT_EQ(zero.resumed, zero.began + 1);  // not in step (6) of the frame it began in
  step(60);
  EXPECT_EQ(one.resumed, one.began + 60);
}

TEST_F(Routines, TimeScaleChangeDuringAWait) {
  Host& h = host();
  std::uint64_t resumed = 0;
  h.start_routine(wait_and_note(1, &resumed));
  step(30);                 // 0.5 s at scale 1
  Time::set_time_scale(0);  // frozen: nothing passes
  step(100);
  Time::set_time_scale(0.5f);  // the other 0.5 s takes 60 frames
  step(59);
  EXPECT_EQ(resumed, 0u);
  // The sum is 1 + 30 + 100 + 60 = 191: frozen frames still advance the frame count, though they
  // add nothing to the time waited.
  step();
  EXPECT_EQ(resumed, 191u);

  resumed = 0;
  Time::set_time_scale(2);
  h.start_routine(wait_and_note(1, &resumed));
  step(30);
  EXPECT_EQ(resumed, 221u);
}

Routine child(std::vector<std::string>* log, float seconds) {
  log->push_back("child begins");
  // Without the test, a wait of 0 would still last one frame; with it, a child given 0 runs to its
  // end without suspending.
  if (seconds > 0) co_await wait(seconds);
  log->push_back("child ends " + std::to_string(Time::frame_count()));
}

Routine parent(std::vector<std::string>* log, float seconds) {
  log->push_back("parent begins");
  co_await child(log, seconds);
  log->push_back("parent goes on " + std::to_string(Time::frame_count()));
  co_await child(log, seconds);
  log->push_back("parent ends " + std::to_string(Time::frame_count()));
}

TEST_F(Routines, AwaitingAnotherRoutineResumesInTheFrameItEnds) {
  Host& h = host();
  std::vector<std::string> log;
  // Each child waits 30 frames, from 1 to 31 and from 31 to 61. The parent goes on in the very
  // frame its child ends; a frame lost at that hand-over would make the second child end at 62.
  h.start_routine(parent(&log, 0.5f));
  EXPECT_THAT(log, ElementsAre("parent begins", "child begins"));
  step(60);
  EXPECT_THAT(log, ElementsAre("parent begins", "child begins", "child ends 31",
                               "parent goes on 31", "child begins", "child ends 61",
                               "parent ends 61"));
}

TEST_F(Routines, AwaitingARoutineThatNeverWaitsGoesStraightOn) {
  Host& h = host();
  std::vector<std::string> log;
  // Neither child waits, so the whole chain finishes inside start_routine and the handle it
  // returns is already that of an ended routine.
  const RoutineHandle r = h.start_routine(parent(&log, 0));
  EXPECT_THAT(log, ElementsAre("parent begins", "child begins", "child ends 1", "parent goes on 1",
                               "child begins", "child ends 1", "parent ends 1"));
  EXPECT_FALSE(r.running());
  EXPECT_EQ(scene().routines().live_count(), 0u);
}

Routine wait_for(RoutineHandle other, std::uint64_t* resumed) {
  co_await other;
  *resumed = Time::frame_count();
}

TEST_F(Routines, AwaitingAHandleOfARunningRoutine) {
  Host& a = host("A");
  Host& b = host("B");
  std::uint64_t first = 0, second = 0;
  const RoutineHandle r = a.start_routine(wait_and_note(0.25f, &first));
  b.start_routine(wait_for(r, &second));
  step(15);
  EXPECT_EQ(first, 16u);
  EXPECT_EQ(second, 16u);
}

TEST_F(Routines, EndWhenTheirObjectIsDeactivatedAndStayEnded) {
  Host& h = host();
  int n = 0;
  bool freed = false;
  h.start_routine(count_frames(&n, &freed));
  EXPECT_EQ(n, 1);
  step(3);
  EXPECT_EQ(n, 4);
  h.game_object().set_active(false);
  EXPECT_TRUE(freed);
  step(3);
  h.game_object().set_active(true);
  step(3);
  EXPECT_EQ(n, 4);
  // Started on an inactive object, a routine never runs.
  h.game_object().set_active(false);
  int m = 0;
  bool freed2 = false;
  // The body is not entered, so its guard is never made and freed2 stays false; a handle still
  // comes back and reads as not running.
  EXPECT_FALSE(h.start_routine(count_frames(&m, &freed2)).running());
  EXPECT_EQ(m, 0);
}

TEST_F(Routines, EndWhenAnAncestorIsDeactivatedOrTheObjectDestroyed) {
  GameObject& root = scene().create("Root");
  Host& kid = scene().create("Kid", &root).add_component<Host>();
  Host& other = host("Other");
  int n = 0, k = 0;
  bool freed_n = false, freed_k = false;
  kid.start_routine(count_frames(&n, &freed_n));
  other.start_routine(count_frames(&k, &freed_k));
  root.set_active(false);
  EXPECT_TRUE(freed_n);
  scene().destroy(other.game_object());
  EXPECT_TRUE(freed_k);
  step(2);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(k, 1);
}

// Both components share one object, so b's routine going on to 1 + 3 = 4 after a's has ended shows
// that a routine belongs to the component it was started on.
TEST_F(Routines, EndWhenTheirComponentAloneIsDestroyed) {
  GameObject& o = scene().create("O");
  Host& a = o.add_component<Host>();
  Host& b = o.add_component<Host>();
  int na = 0, nb = 0;
  bool fa = false, fb = false;
  a.start_routine(count_frames(&na, &fa));
  b.start_routine(count_frames(&nb, &fb));
  scene().destroy(a);
  step(3);
  EXPECT_TRUE(fa);
  EXPECT_FALSE(fb);
  EXPECT_EQ(na, 1);
  EXPECT_EQ(nb, 4);
}

Routine deactivate_then_wait(GameObject* o, int* after) {
  o->set_active(false);
  ++*after;  // the rest of this step still runs: a routine ends at its next wait
  co_await next_frame();
  ++*after;
}

Routine await_deactivating_child(GameObject* o, int* after) {
  co_await deactivate_then_wait(o, after);
  *after += 100;  // the object went inactive inside the awaited routine: never reached
  co_await next_frame();
  *after += 100;
}

// The object goes inactive while the child is running inside start_routine. The child finishes its
// step, which makes the count 1, and ends at its wait; resuming the outer routine after that would
// add 100. The live count of 0 covers both routines.
TEST_F(Routines, EndWhenTheObjectIsDeactivatedFromInsideAnAwaitedRoutine) {
  Host& h = host();
  int after = 0;
  h.start_routine(await_deactivating_child(&h.game_object(), &after));
  step(3);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(scene().routines().live_count(), 0u);
}

// Unlike deactivate_then_wait, this suspends once before switching the object off, so it does so
// in a later frame, with the routine awaiting it already suspended.
Routine deactivate_later(GameObject* o, int* after) {
  co_await next_frame();
  o->set_active(false);
  co_await next_frame();
  ++*after;
}

Routine await_later(GameObject* o, int* after) {
  co_await deactivate_later(o, after);
  *after += 100;
}

TEST_F(Routines, EndWhenTheObjectIsDeactivatedWhileAnAwaitedRoutineRuns) {
  Host& h = host();
  int after = 0;
  h.start_routine(await_later(&h.game_object(), &after));
  step(3);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(scene().routines().live_count(), 0u);
}

TEST_F(Routines, EndWithTheirScene) {
  Host& h = host();
  int n = 0;
  bool freed = false;
  h.start_routine(count_frames(&n, &freed));
  SceneManager::get().load("Other");
  step();
  EXPECT_TRUE(freed);
}

Routine throws_after_a_frame() {
  co_await next_frame();
  throw std::runtime_error("routine failed");
}

// The exception ends the routine that threw, hence one log line over three frames, while the other
// gets its step in each of them and reaches 1 + 3 = 4.
TEST_F(Routines, AThrowingStepIsLoggedWithItsOwnerAndOthersGoOn) {
  Host& h = host("Broken");
  int n = 0;
  bool freed = false;
  h.start_routine(throws_after_a_frame());
  host("Fine").start_routine(count_frames(&n, &freed));
  step(3);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(count_logs_containing("Host.routine on \"Broken\": routine failed"), 1);
  // The healthy routine is still running; end it while `freed` is alive.
  SceneManager::get().unload();
  EXPECT_TRUE(freed);
}

Routine stops_itself(RoutineHandle* self, int* n) {
  ++*n;
  co_await next_frame();
  // The handle comes through a pointer because start_routine returns it only after the first
  // stretch has run; by this resume the test has stored it in self.
  self->stop();
  ++*n;
  co_await next_frame();
  ++*n;
}

TEST_F(Routines, StoppingItselfEndsAtTheNextWait) {
  Host& h = host();
  RoutineHandle self;
  int n = 0;
  self = h.start_routine(stops_itself(&self, &n));
  EXPECT_TRUE(self.running());
  step(3);
  EXPECT_EQ(n, 2);
  EXPECT_FALSE(self.running());
}

}  // namespace
}  // namespace recess
