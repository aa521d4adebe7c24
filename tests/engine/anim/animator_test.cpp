/*
 * Plays small hand-built controllers on scene objects and checks what the animator shows after an
 * exact number of frames: current state, clip time, raised events, root motion and the local pose
 * of named child parts. A test fills a controller with parameters, states and transitions,
 * attaches it to an animator, writes parameters, steps the frame loop and reads the result. One
 * step is 1/60 s, so expected values follow from counting frames. Parameters written between steps
 * take effect in the next step. Events and root motion also reach sibling components on the
 * animator's object, which record them for the checks.
 */
#include "engine/anim/animator.h"
#include "engine/scene/frame_fixture.h"
#include "engine/scene/game_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace recess {
namespace {

using testing::FrameTest;

// Records what the animator hands to the object's components.
class Listener : public Component {
 public:
  std::vector<std::pair<std::string, std::uint64_t>> events;  // name, frame
  void on_animation_event(const std::string& name) override {
    // The frame number is read while the handler runs, so a test can pin an event to the very
    // frame that raised it, not just to its order.
    events.emplace_back(name, Time::frame_count());
  }
};

// Stands in for a component that moves the object itself. It reads the animator's delta inside the
// callback and sums it, so the total can be compared with velocity times time.
class RootMotionUser : public Component {
 public:
  Ref<Animator> animator;
  Vec3 total{0, 0, 0};
  int calls = 0;
  void on_animator_move() override {
    ++calls;
    total += animator->delta_position();
  }
};

// A clip without a pose function or root velocity: only its length and looping matter, which suits
// tests about states and timing.
ClipPtr still(const std::string& name, float length = 1, bool loop = true) {
  return make_clip(name, length, loop, nullptr);
}

class AnimatorTest : public FrameTest {
 protected:
  // Builds a figure with a listener and an animator, then attaches the controller. A test may call
  // it repeatedly; earlier figures stay in the scene and keep running unless the test destroys
  // them.
  Animator& make(std::shared_ptr<AnimatorController> c, const std::string& name = "Figure") {
    GameObject& o = scene().create(name);
    listener = &o.add_component<Listener>();
    Animator& a = o.add_component<Animator>();
    a.set_controller(std::move(c));
    return a;
  }
  // Points at the listener of the figure made last, so a second call to make() drops the earlier
  // figure's events from view.
  Listener* listener = nullptr;
};

TEST_F(AnimatorTest, TriggerTransitionFiresOnceAndIsConsumed) {
  auto c = std::make_shared<AnimatorController>();
  c->add_trigger("Jump");
  // The state added first is the one the animator starts in, so the order of these calls matters.
  c->add_state("Idle", still("idle"));
  c->add_state("Jump", still("jump", 0.5f, false));
  c->add_transition("Idle", "Jump").when("Jump");
  // The exit time is a fraction of the clip, not seconds: 1 means the whole 0.5 s, or 30 frames.
  c->add_transition("Jump", "Idle").after(1);
  Animator& a = make(c);
  step(5);
  EXPECT_EQ(a.current_state(), "Idle");

  a.set_trigger("Jump");
  // The frame that takes the transition already advances the new state, so the 30 frames of the
  // jump are this one plus the 29 stepped below.
  step();
  EXPECT_EQ(a.current_state(), "Jump");
  EXPECT_FALSE(a.get_trigger("Jump")) << "the transition consumes its trigger";

  // The clip is 0.5 s and does not loop: its exit time is reached after 30 frames, and the
  // state leaves on the next; the consumed trigger must not bring it back.
  step(29);
  EXPECT_EQ(a.current_state(), "Jump");
  step();
  EXPECT_EQ(a.current_state(), "Idle");
  step(10);
  EXPECT_EQ(a.current_state(), "Idle");
}

TEST_F(AnimatorTest, UnusedTriggerStaysSetUntilReset) {
  auto c = std::make_shared<AnimatorController>();
  c->add_trigger("Shoot").add_bool("Ready");
  c->add_state("Idle", still("idle"));
  c->add_state("Shoot", still("shoot"));
  c->add_transition("Idle", "Shoot").when("Shoot").when("Ready");
  Animator& a = make(c);
  a.set_trigger("Shoot");
  step(3);
  EXPECT_TRUE(a.get_trigger("Shoot")) << "a trigger waits while the other condition fails";
  // Reset comes before Ready turns true. Were the trigger still set, the next step would find both
  // conditions met and leave Idle.
  a.reset_trigger("Shoot");
  a.set_bool("Ready", true);
  step();
  EXPECT_EQ(a.current_state(), "Idle");
  a.set_trigger("Shoot");
  step();
  EXPECT_EQ(a.current_state(), "Shoot");
}

// One row of the condition table: build puts conditions on the A to B transition, write sets
// parameters once the controller is attached, and moves says whether a single frame must end in B.
// The plain function pointers accept the lambdas because these capture nothing.
struct ConditionCase {
  const char* what;
  void (*build)(Transition&);
  void (*write)(Animator&);
  bool moves;
};

TEST_F(AnimatorTest, ConditionsOnBoolIntAndFloat) {
  // The rows at the limit show that greater is strict: 2 does not pass "greater than 2", nor 0.1
  // "greater than 0.1". The last row meets one of its two conditions and must stay in A.
  const std::vector<ConditionCase> cases = {
      {"bool true", [](Transition& t) { t.when("B"); }, [](Animator& a) { a.set_bool("B", true); }, true},
      {"bool still false", [](Transition& t) { t.when("B"); }, [](Animator&) {}, false},
      {"bool false wanted", [](Transition& t) { t.when_not("B"); }, [](Animator&) {}, true},
      {"int equals", [](Transition& t) { t.equals("I", 3); }, [](Animator& a) { a.set_integer("I", 3); }, true},
      {"int equals other", [](Transition& t) { t.equals("I", 3); }, [](Animator& a) { a.set_integer("I", 4); }, false},
      {"int not equal", [](Transition& t) { t.not_equal("I", 0); }, [](Animator& a) { a.set_integer("I", 6); }, true},
      {"int greater", [](Transition& t) { t.greater("I", 2); }, [](Animator& a) { a.set_integer("I", 2); }, false},
      {"float greater", [](Transition& t) { t.greater("F", 0.1f); }, [](Animator& a) { a.set_float("F", 0.11f); }, true},
      {"float at threshold", [](Transition& t) { t.greater("F", 0.1f); }, [](Animator& a) { a.set_float("F", 0.1f); }, false},
      {"float less", [](Transition& t) { t.less("F", 0.1f); }, [](Animator& a) { a.set_float("F", 0.05f); }, true},
      {"all must hold", [](Transition& t) { t.when("B").equals("I", 1); }, [](Animator& a) { a.set_bool("B", true); }, false},
  };
  for (const ConditionCase& k : cases) {
    // Each row gets its own controller, since build changes the transition and a shared one would
    // pile up conditions from earlier rows.
    auto c = std::make_shared<AnimatorController>();
    c->add_bool("B").add_int("I").add_float("F", 0);
    c->add_state("A", still("a"));
    c->add_state("B", still("b"));
    k.build(c->add_transition("A", "B"));
    Animator& a = make(c, k.what);
    k.write(a);
    step();
    EXPECT_EQ(a.current_state(), k.moves ? "B" : "A") << k.what;
  }
}

TEST_F(AnimatorTest, AnyStateDeathPicksStateByIntAndDoesNotRestartItself) {
  auto c = std::make_shared<AnimatorController>();
  c->add_bool("Dying").add_int("DyingType");
  c->add_state("Run", still("run"));
  for (int i = 0; i < 3; ++i) {
    c->add_state("Death" + std::to_string(i), still("death", 1, false));
    // All three transitions share the Dying flag, and the integer singles out one of them, so at
    // most one can match at a time.
    c->add_any_state_transition("Death" + std::to_string(i)).when("Dying").equals("DyingType", i);
  }
  Animator& a = make(c);
  // The type alone must not start a death; the step below still ends in Run because Dying is
  // false.
  a.set_integer("DyingType", 2);
  step();
  EXPECT_EQ(a.current_state(), "Run");
  a.set_bool("Dying", true);
  step(30);
  EXPECT_EQ(a.current_state(), "Death2");
  // The conditions stay true for all 30 frames. Entering Death2 anew each frame would hold its
  // time near 1/60 instead of letting it reach 0.5.
  EXPECT_NEAR(a.normalized_time(), 30.0f / 60.0f, 1e-4f) << "re-entered while its conditions held";
}

TEST_F(AnimatorTest, LoopingEventFiresOncePerPassAtItsTime) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "walk";
  clip->length = 1;
  clip->loop = true;
  // Added in the reverse of their order in time; the expected list below is in order of time.
  clip->add_event(0.5f, "Step").add_event(0, "Start");
  auto c = std::make_shared<AnimatorController>();
  c->add_state("Walk", clip);
  make(c);
  step(150);  // 2.5 s
  // The first step here runs as frame 2, so step n is frame n + 1. The event at 0 fires on the
  // first step, the one at 0.5 s after 30 steps in frame 31, and the wrap at 1 s raises Start
  // again in frame 61.
  std::vector<std::pair<std::string, std::uint64_t>> expected = {
      {"Start", 2}, {"Step", 31}, {"Start", 61}, {"Step", 91}, {"Start", 121}, {"Step", 151}};
  EXPECT_EQ(listener->events, expected);
}

TEST_F(AnimatorTest, EventsOfAClipThatEndedDoNotRepeatAndFastFramesStillRaiseEachPass) {
  auto once = std::make_shared<AnimationClip>();
  once->length = 0.5f;
  once->loop = false;
  // The event sits exactly on the clip's end. It must fire when the time gets there after 30
  // steps, and not again in the 90 frames the clip then stays ended.
  once->add_event(0.5f, "End");
  auto c = std::make_shared<AnimatorController>();
  c->add_state("Once", once);
  make(c);
  step(120);
  ASSERT_EQ(listener->events.size(), 1u);
  EXPECT_EQ(listener->events[0].second, 31u);

  // A speed that crosses three loops in one frame raises the event three times.
  auto loop = std::make_shared<AnimationClip>();
  loop->length = 0.1f;
  loop->add_event(0.05f, "Tick");
  auto c2 = std::make_shared<AnimatorController>();
  c2->add_state("Fast", loop);
  Animator& fast = make(c2, "Fast");
  fast.speed = 18;  // 0.3 s of clip per 1/60 s frame
  step();
  // In 0.3 s the 0.1 s clip passes its event at 0.05, 0.15 and 0.25 s. The listener is the new
  // figure's, so the End event above is not counted.
  EXPECT_EQ(listener->events.size(), 3u);
}

TEST_F(AnimatorTest, EventHandlerDestroyingTheObjectStopsTheFrameSafely) {
  class Destroyer : public Component {
   public:
    void on_animation_event(const std::string&) override { scene().destroy(game_object()); }
  };
  auto clip = std::make_shared<AnimationClip>();
  // An event at time 0 is raised in the first step, so the object is destroyed from within the
  // animator's own event call, and two more frames run after it.
  clip->add_event(0, "Die");
  auto c = std::make_shared<AnimatorController>();
  c->add_state("S", clip);
  GameObject& o = scene().create("Doomed");
  o.add_component<Destroyer>();
  o.add_component<Animator>().set_controller(c);
  // Taken before stepping because the plain reference o must not be used once the object is gone;
  // the Ref tests false instead.
  Ref<GameObject> ref(&o);
  step(3);
  EXPECT_FALSE(ref);
  // The streamed logs.front() is evaluated only when the check fails, that is when logs has an
  // entry, so an empty list is never read.
  EXPECT_TRUE(logs.empty()) << logs.front();
}

struct SpeedCase {
  float animator_speed;
  float speed_parameter;
  float expected_metres;  // after 1 s at 2 m/s
};

TEST_F(AnimatorTest, RootMotionIsVelocityTimesPlaybackSpeed) {
  // Expected metres are 2 times both speeds: animator 0.5 and parameter 0.5 give 2 x 0.25 = 0.5. A
  // parameter of 0 stops the motion altogether.
  const std::vector<SpeedCase> cases = {{1, 1, 2}, {1, 0.5f, 1}, {2, 1, 4}, {0.5f, 0.5f, 0.5f}, {1, 0, 0}};
  for (const SpeedCase& k : cases) {
    auto c = std::make_shared<AnimatorController>();
    // The value under test is the parameter's default, so the animator needs no set_float before
    // stepping.
    c->add_float("AnimationSpeed", k.speed_parameter);
    c->add_state("Run", make_clip("run", 1, true, nullptr, {0, 0, 2})).with_speed_parameter("AnimationSpeed");
    Animator& a = make(c, "Runner");
    a.speed = k.animator_speed;
    // Facing +X: local forward motion goes along world +X.
    a.transform().set_euler_angles({0, 90, 0});
    const Vec3 start = a.transform().position();
    step(60);
    const Vec3 moved = a.transform().position() - start;
    EXPECT_NEAR(moved.x, k.expected_metres, 1e-3f) << k.animator_speed << " x " << k.speed_parameter;
    EXPECT_NEAR(moved.z, 0, 1e-3f);
    scene().destroy(a.game_object());
  }
}

TEST_F(AnimatorTest, ComponentHandlingRootMotionGetsTheDeltaAndTheTransformStays) {
  auto c = std::make_shared<AnimatorController>();
  c->add_state("Run", make_clip("run", 1, true, nullptr, {0, 0, 3}));
  GameObject& o = scene().create("Runner");
  auto& user = o.add_component<RootMotionUser>();
  auto& a = o.add_component<Animator>();
  a.set_controller(c);
  // The user component is added before the animator exists, so the link is made here, before the
  // first step calls on_animator_move.
  user.animator = &a;
  step(30);
  EXPECT_EQ(user.calls, 30);
  // 3 m/s over 30 frames of 1/60 s gives 1.5 m, all of it in the component's total and none in the
  // transform. The delta of the last frame, 0.05 m, can still be read afterwards.
  EXPECT_NEAR(user.total.z, 1.5f, 1e-4f);
  EXPECT_EQ(o.transform().position(), Vec3(0, 0, 0));
  EXPECT_NEAR(a.delta_position().z, 3.0f / 60.0f, 1e-6f);
}

TEST_F(AnimatorTest, BlendWeighsRootMotionAndPoseByTheParameter) {
  auto idle = make_clip("idle", 1, true, [](float, Pose& p) { p.rotate("Arm", {0, 0, 0}); });
  auto run = make_clip(
      "run", 1, true, [](float, Pose& p) { p.rotate("Arm", {80, 0, 0}); }, {0, 0, 4});
  auto c = std::make_shared<AnimatorController>();
  c->add_float("Input Magnitude");
  c->add_state("Locomotion").add_blend_child(0, idle).add_blend_child(1, run).blend_parameter =
      "Input Magnitude";
  GameObject& o = scene().create("Runner");
  GameObject& arm = scene().create("Arm", &o);
  // Placed before the controller is attached, so that this offset belongs to the rest pose that
  // clip poses are added to.
  arm.transform().set_local_position({0.3f, 1, 0});
  auto& a = o.add_component<Animator>();
  a.set_controller(c);
  a.set_float("Input Magnitude", 0.25f);
  step(60);
  // A parameter of 0.25 between children at 0 and 1 weighs run by a quarter: 4 m/s becomes 1 m/s,
  // so 1 m in 60 frames, and the 80 degree arm turn becomes 20.
  EXPECT_NEAR(o.transform().position().z, 1.0f, 1e-3f);
  EXPECT_NEAR(euler_angles(arm.transform().local_rotation()).x, 20, 0.01f);
  EXPECT_EQ(arm.transform().local_position(), Vec3(0.3f, 1, 0)) << "offsets add to the rest pose";
}

TEST_F(AnimatorTest, PartsGoBackToRestWhenTheNewStateLeavesThemAlone) {
  auto wave = make_clip("wave", 1, true, [](float t, Pose& p) { p.rotate("Arm", {0, 0, 90 * t}); });
  auto c = std::make_shared<AnimatorController>();
  c->add_bool("Stop");
  c->add_state("Wave", wave);
  c->add_state("Still", still("still"));
  // Without a fade the change is complete in one frame, so the arm must be back at rest after a
  // single step.
  c->add_transition("Wave", "Still").when("Stop");
  GameObject& o = scene().create("Figure");
  GameObject& arm = scene().create("Arm", &o);
  auto& a = o.add_component<Animator>();
  a.set_controller(c);
  step(30);
  EXPECT_GT(angle(arm.transform().local_rotation(), Quat{1, 0, 0, 0}), 40);
  a.set_bool("Stop", true);
  step();
  EXPECT_NEAR(angle(arm.transform().local_rotation(), Quat{1, 0, 0, 0}), 0, 0.01f);

  // A new controller taken mid-wave measures its rest pose from the build pose, not the wave's.
  a.set_bool("Stop", false);
  a.play("Wave");
  step(30);
  a.set_controller(c);
  step(30);
  // Half a second of the wave turns the arm 45 degrees. Had the rest pose been taken from the arm
  // as it stood at the swap, already turned 45, this would read about 90.
  EXPECT_NEAR(euler_angles(arm.transform().local_rotation()).z, 45, 1);
}

TEST_F(AnimatorTest, CrossfadeBlendsFromTheOldPose) {
  auto up = make_clip("up", 1, true, [](float, Pose& p) { p.move("Head", {0, 1, 0}); });
  auto down = make_clip("down", 1, true, [](float, Pose& p) { p.move("Head", {0, -1, 0}); });
  auto c = std::make_shared<AnimatorController>();
  c->add_trigger("Go");
  c->add_state("Up", up);
  c->add_state("Down", down);
  c->add_transition("Up", "Down").when("Go").fade(0.5f);
  GameObject& o = scene().create("Figure");
  GameObject& head = scene().create("Head", &o);
  auto& a = o.add_component<Animator>();
  a.set_controller(c);
  step();
  a.set_trigger("Go");
  // The fade lasts 30 frames and counts the one that takes the trigger. After 15 the weights are
  // even, and offsets of +1 and -1 cancel to 0.
  step(15);
  EXPECT_TRUE(a.in_transition());
  EXPECT_NEAR(head.transform().local_position().y, 0, 1e-4f) << "halfway through the fade";
  step(15);
  EXPECT_FALSE(a.in_transition());
  EXPECT_NEAR(head.transform().local_position().y, -1, 1e-4f);
}

TEST_F(AnimatorTest, DampedFloatSettlesWithoutOvershootAtAnyFrameTime) {
  auto c = std::make_shared<AnimatorController>();
  c->add_float("Input Magnitude");
  c->add_state("S", still("s"));
  Animator& a = make(c);
  // The last frame time, 1.5 s, is close to the 2 s damp time, where a plain proportional step is
  // most likely to go wrong. No frames are stepped: each damped set_float call moves the value by
  // the dt it is given.
  for (float dt : {1.0f / 60, 1.0f / 5, 1.5f}) {
    // The form without a damp time sets the value at once, which gives each frame time a fresh
    // start from 0.
    a.set_float("Input Magnitude", 0);
    float last = 0;
    for (int i = 0; i < static_cast<int>(20 / dt); ++i) {
      a.set_float("Input Magnitude", 1, 2, dt);
      const float v = a.get_float("Input Magnitude");
      ASSERT_GE(v, last) << "dt " << dt;
      ASSERT_LE(v, 1) << "dt " << dt;
      last = v;
    }
    EXPECT_GT(last, 0.999f) << "dt " << dt;
  }
  // Two seconds at 60 fps with a 2 s damp time: part of the way, not there yet.
  a.set_float("Input Magnitude", 0);
  for (int i = 0; i < 120; ++i) a.set_float("Input Magnitude", 1, 2, 1.0f / 60);
  EXPECT_GT(a.get_float("Input Magnitude"), 0.4f);
  EXPECT_LT(a.get_float("Input Magnitude"), 0.8f);
  // A damp time of 0 means no damping: the value lands exactly on its target in one call, hence
  // the exact comparison.
  a.set_float("Input Magnitude", 0.3f, 0, 1.0f / 60);
  EXPECT_EQ(a.get_float("Input Magnitude"), 0.3f);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsStillAndUnknownParametersWarnOnce) {
  auto c = std::make_shared<AnimatorController>();
  c->add_state("Run", make_clip("run", 1, true, nullptr, {0, 0, 2}));
  Animator& a = make(c);
  a.set_enabled(false);
  step(30);
  EXPECT_EQ(a.transform().position(), Vec3(0, 0, 0));
  EXPECT_EQ(a.normalized_time(), 0);
  for (int i = 0; i < 5; ++i) a.set_bool("Nope", true);
  // Five writes to an undeclared parameter leave one log entry, so code that writes every frame
  // does not flood the log. The quotes are part of the searched text.
  EXPECT_EQ(count_logs_containing("\"Nope\""), 1);
}

}  // namespace
}  // namespace recess
