// Tweens and delayed calls in scaled time: they start counting in the frame after they are
// made, end exactly on time on the exact target, read their start value after their delay,
// turn the shorter way, and cancel(object) drops tweens (not delayed calls) without their
// on-completes.
#include "engine/tween/tween.h"

#include "engine/scene/frame_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace recess {
namespace {

// Shared base of the tween tests. The scene owns the objects it hands out, so tests hold plain
// references.
class Tweens : public testing::FrameTest {
 protected:
  GameObject& object(const char* name = "Box") { return scene().create(name); }
};

// One row of the timing table: frames is duration times fps, for example 0.3 s at 50 fps is 15
// frames.
struct Timing {
  double fps;
  float duration;
  int frames;
};

class TweenTiming : public Tweens, public ::testing::WithParamInterface<Timing> {};

TEST_P(TweenTiming, EndsExactlyOnTimeOnTheExactTarget) {
  const Timing c = GetParam();
  // Changing the rate here does not make the clock jump: only frame 0 has run, and its time is 0
  // at any rate.
  fps = c.fps;
  GameObject& o = object();
  step(3);
  const std::uint64_t made = Time::frame_count();
  float v = -1;
  std::uint64_t completed = 0;
  int completions = 0;
  // 5.9f + (0.7f - 5.9f) * 1 is not 0.7f in float: the end must set the target itself.
  tween::value(o, 5.9f, 0.7f, c.duration, [&](float x) { v = x; }).on_complete([&] {
    completed = Time::frame_count();
    ++completions;
  });
  step(1);
  EXPECT_LT(v, 5.9f) << "the first frame after it was made counts";
  // Together the three steps make 1 + (frames - 2) + 1 = frames. After this one a single frame is
  // left, so the value must still be short of the target and nothing may have completed.
  step(c.frames - 2);
  EXPECT_GT(v, 0.7f);
  EXPECT_EQ(completions, 0);
  step(1);
  EXPECT_EQ(v, 0.7f);
  EXPECT_EQ(completed, made + static_cast<std::uint64_t>(c.frames));
  // Further frames must not complete the tween a second time.
  step(5);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(tween::is_tweening(o));
}

INSTANTIATE_TEST_SUITE_P(Table, TweenTiming,
                         ::testing::Values(Timing{60, 1, 60}, Timing{60, 0.5f, 30},
                                           Timing{30, 1, 30}, Timing{50, 0.3f, 15},
                                           Timing{60, 0.1f, 6}, Timing{50, 100, 5000},
                                           Timing{60, 1000, 60000}));

// A tween made inside a per-frame hook, and one made by the on-complete of another.
class StartsTween : public Component {
 public:
  // made also serves as the flag that the tween was started. That works because the frame count is
  // already 2 in the first frame a test runs, never 0.
  std::uint64_t made = 0, first_end = 0, second_end = 0;
  void update() override {
    if (made) return;
    made = Time::frame_count();
    // The second tween is made inside the on-complete of the first, so its count starts from the
    // frame in which the first ended.
    tween::move_local(game_object(), {1, 0, 0}, 1).on_complete([this] {
      first_end = Time::frame_count();
      tween::move_local(game_object(), {0, 0, 0}, 1).on_complete([this] {
        second_end = Time::frame_count();
      });
    });
  }
};

// At 60 fps the first tween is made in frame 2 and ends in frame 2 + 60 = 62. The second is made
// in frame 62 and ends in 122. Each end is checked from both sides: nothing after 59 frames, done
// after one more.
TEST_F(Tweens, ATweenMadeInAFrameCountsFromTheNextAndChainsEndOnTime) {
  auto& s = object().add_component<StartsTween>();
  step(1);
  ASSERT_EQ(s.made, 2u);
  step(59);
  EXPECT_EQ(s.first_end, 0u);
  step(1);
  EXPECT_EQ(s.first_end, 62u);
  EXPECT_EQ(s.game_object().transform().local_position(), Vec3(1, 0, 0));
  step(59);
  EXPECT_EQ(s.second_end, 0u);
  step(1);
  EXPECT_EQ(s.second_end, 122u);
  EXPECT_EQ(s.game_object().transform().local_position(), Vec3(0, 0, 0));
}

TEST_F(Tweens, ReadsItsStartValueWhenItsDelayEnds) {
  GameObject& o = object();
  // The delay takes 30 frames and the run 60. The object is moved during the delay, so the tween
  // must run from 4 to 10 and stand at 7 halfway. A start value read when the tween was made would
  // give 5 there.
  tween::move_local_x(o, 10, 1).delay(0.5f);
  step(10);
  EXPECT_EQ(o.transform().local_position().x, 0);  // waiting out the delay moves nothing
  o.transform().set_local_position({4, 2, 0});
  step(50);  // 0.5 s into the run
  EXPECT_NEAR(o.transform().local_position().x, 7, 1e-4f);
  // Only x is tweened, so the y set during the delay has to stay.
  EXPECT_EQ(o.transform().local_position().y, 2);
  step(30);
  EXPECT_EQ(o.transform().local_position().x, 10);
}

TEST_F(Tweens, RunsInScaledTime) {
  GameObject& o = object();
  bool done = false;
  tween::delayed_call(o, 1, [&] { done = true; });
  // At scale 0 the 200 frames add no game time to the call. At scale 2 each frame adds 1/30 s, so
  // the one-second call is due on the 30th frame and not on the 29th.
  Time::set_time_scale(0);
  step(200);
  EXPECT_FALSE(done);
  Time::set_time_scale(2);
  step(29);
  EXPECT_FALSE(done);
  step(1);
  EXPECT_TRUE(done);
}

// The cancel comes after 30 frames, when the move is halfway and the scale tween has only just
// waited out its delay. The 60 frames after it are enough for the delayed call and the other
// object's tween to finish.
TEST_F(Tweens, CancelDropsTheObjectsTweensButNotItsDelayedCalls) {
  GameObject& o = object();
  GameObject& other = object("Other");
  int completions = 0;
  bool called = false;
  tween::move_local(o, {5, 0, 0}, 1).on_complete([&] { ++completions; });
  tween::scale(o, {2, 2, 2}, 1).delay(0.5f).on_complete([&] { ++completions; });
  tween::delayed_call(o, 1, [&] { called = true; });
  tween::move_local(other, {1, 1, 1}, 1).on_complete([&] { ++completions; });
  step(30);
  ASSERT_TRUE(tween::is_tweening(o));
  // Cancelling neither jumps to the target nor goes back to the start: the object stays where the
  // last frame left it.
  const Vec3 held = o.transform().local_position();
  tween::cancel(o);
  EXPECT_FALSE(tween::is_tweening(o));
  EXPECT_TRUE(tween::is_tweening(other));
  step(60);
  EXPECT_EQ(o.transform().local_position(), held);
  EXPECT_EQ(o.transform().local_scale(), Vec3(1, 1, 1));
  EXPECT_EQ(completions, 1);  // only the other object's
  EXPECT_TRUE(called);
}

// Covers two ways to lose a tween early: through its handle, and through the destruction of its
// owner. Destroying the owner drops its delayed call too, which cancel(object) would not do.
TEST_F(Tweens, CancelByHandleAndDestroyedOwnersDropSilently) {
  GameObject& o = object();
  GameObject& doomed = object("Doomed");
  int completions = 0;
  Tween t = tween::move_local(o, {5, 0, 0}, 1).on_complete([&] { ++completions; });
  tween::move_local(doomed, {5, 0, 0}, 1).on_complete([&] { ++completions; });
  tween::delayed_call(doomed, 0.5f, [&] { ++completions; });
  step(10);
  t.cancel();
  EXPECT_FALSE(t.active());
  scene().destroy(doomed);
  step(70);
  EXPECT_EQ(completions, 0);
  // The entries must be gone from the scene's list, not merely kept from calling back.
  EXPECT_EQ(tweens_of(scene()).live_count(), 0u);
}

TEST_F(Tweens, PingPongRunsUntilCancelledWithoutCompleting) {
  GameObject& o = object();
  bool completed = false;
  // The duration is that of one leg: 30 frames to 1, 30 back to 0, then 15 more reach 0.5 on the
  // way up again. An on-complete is accepted but never called.
  tween::move_local_x(o, 1, 0.5f).ping_pong().on_complete([&] { completed = true; });
  step(30);
  EXPECT_NEAR(o.transform().local_position().x, 1, 1e-4f);
  step(30);
  EXPECT_NEAR(o.transform().local_position().x, 0, 1e-4f);
  step(15);
  EXPECT_NEAR(o.transform().local_position().x, 0.5f, 1e-4f);
  tween::cancel(o);
  step(100);
  EXPECT_FALSE(completed);
  EXPECT_NEAR(o.transform().local_position().x, 0.5f, 1e-4f);
}

// Angles in degrees, with halfway the angle expected at half the duration. From 350 to 10 the turn
// passes 0 and not 180. A target of 810 is 90 after two full turns, so from 0 the halfway angle is
// 45.
struct Turn {
  float from, to, halfway;
};

class ShorterWay : public Tweens, public ::testing::WithParamInterface<Turn> {};

TEST_P(ShorterWay, EachAngleTurnsTheShorterWay) {
  const Turn c = GetParam();
  for (int axis : {1, 2}) {  // about up, and a roll
    GameObject& o = object();
    Vec3 from{0, 0, 0}, to{0, 0, 0}, mid{0, 0, 0};
    from[axis] = c.from;
    to[axis] = c.to;
    mid[axis] = c.halfway;
    o.transform().set_local_euler_angles(from);
    tween::rotate_local(o, to, 1);
    step(30);
    // Compares rotations and not Euler angles, because one rotation can be written as several
    // Euler triples.
    EXPECT_LT(angle(o.transform().local_rotation(), euler(mid)), 0.01f)
        << "axis " << axis << ": " << to_string(o.transform().local_euler_angles());
    step(30);
    EXPECT_LT(angle(o.transform().local_rotation(), euler(to)), 0.01f);
    // The angle read back is the wrapped form of the target, so a target of 810 does not read as
    // 810.
    EXPECT_NEAR(o.transform().local_euler_angles()[axis], wrap_angle(c.to), 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ShorterWay,
                         ::testing::Values(Turn{350, 10, 0}, Turn{10, 350, 0}, Turn{0, 270, 315},
                                           Turn{30, -30, 0}, Turn{100, 200, 150},
                                           Turn{0, 720 + 90, 45}));

// The world angle goes from 340 to 20 through 0. Under a parent turned by 90 that is a local turn
// from 250 to 290. Taking the target as a local angle would end at 110 in the world instead.
TEST_F(Tweens, WorldRotationTurnsTheShorterWayUnderARotatedParent) {
  GameObject& parent = object("Parent");
  parent.transform().set_local_euler_angles({0, 90, 0});
  GameObject& o = scene().create("Kid", &parent);
  o.transform().set_euler_angles({0, 340, 0});
  tween::rotate(o, {0, 20, 0}, 1);
  step(30);
  EXPECT_LT(angle(o.transform().rotation(), euler(0, 0, 0)), 0.01f);
  step(30);
  EXPECT_LT(angle(o.transform().rotation(), euler(0, 20, 0)), 0.01f);
}

// The start has a tolerance but the end must be exactly 1. For OutExpo the bare formula 1 -
// 2^(-10t) gives only about 0.999 at t = 1, so it would not pass.
TEST(Ease, CurvesStartAtZeroAndEndExactlyAtOne) {
  for (Ease e : {Ease::Linear, Ease::OutBack, Ease::InQuart, Ease::OutQuart, Ease::InOutQuad,
                 Ease::OutExpo, Ease::InBounce, Ease::InOutBounce}) {
    EXPECT_NEAR(evaluate(e, 0), 0, 1e-6f) << static_cast<int>(e);
    EXPECT_EQ(evaluate(e, 1), 1.0f) << static_cast<int>(e);
  }
  EXPECT_GT(evaluate(Ease::OutBack, 0.6f), 1.05f);  // overshoots on the way
  EXPECT_NEAR(evaluate(Ease::InOutBounce, 0.5f), 0.5f, 1e-6f);
  // In its first half InOutQuad is 2t², so 0.25 gives 0.125. The next line is 1 - 2^-1 = 0.5.
  EXPECT_NEAR(evaluate(Ease::InOutQuad, 0.25f), 0.125f, 1e-6f);
  EXPECT_NEAR(evaluate(Ease::OutExpo, 0.1f), 0.5f, 1e-6f);
}

// Each key is a time and the value of the curve there. The curve swings around 0 with shrinking
// peaks and ends at 0, unlike the curves above, which end at 1.
TEST(Ease, PunchPassesThroughItsKeysWithZeroSlope) {
  struct Key {
    float t, p;
  } keys[] = {{0.0f, 0.0f},           {0.112586f, 0.9976035f}, {0.3120486f, -0.1720615f},
              {0.4316337f, 0.07030682f}, {0.5524869f, -0.03141804f},
              {0.6549395f, 0.003909959f}, {0.770987f, -0.009817753f},
              {0.8838775f, 0.001939224f}, {1.0f, 0.0f}};
  constexpr float h = 1e-4f;
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    const Key& k = keys[i];
    EXPECT_NEAR(evaluate(Ease::Punch, k.t), k.p, 1e-6f) << k.t;
    // Flat at each key: a step of h moves it by a small part of what a straight line to the
    // neighbouring key would.
    if (i > 0) {
      // The distance a straight line from the previous key would cover in a step of h. A cubic
      // with flat ends moves about 3h / interval of that, roughly 0.003 for the shortest interval,
      // so a tenth leaves ample room. The first key has no left side to check and the last no
      // right side.
      const float line = std::fabs(k.p - keys[i - 1].p) / (k.t - keys[i - 1].t) * h;
      EXPECT_LT(std::fabs(evaluate(Ease::Punch, k.t - h) - k.p), 0.1f * line) << k.t;
    }
    if (i + 1 < std::size(keys)) {
      const float line = std::fabs(keys[i + 1].p - k.p) / (keys[i + 1].t - k.t) * h;
      EXPECT_LT(std::fabs(evaluate(Ease::Punch, k.t + h) - k.p), 0.1f * line) << k.t;
    }
  }
  // Between keys it stays within their values (no overshoot of a Hermite with flat ends).
  for (std::size_t i = 1; i < std::size(keys); ++i) {
    // The keys alternate between rising and falling, so the bounds have to be sorted for each
    // interval.
    const float lo = std::min(keys[i - 1].p, keys[i].p), hi = std::max(keys[i - 1].p, keys[i].p);
    for (int s = 1; s < 10; ++s) {
      const float t = keys[i - 1].t + (keys[i].t - keys[i - 1].t) * static_cast<float>(s) / 10;
      EXPECT_GE(evaluate(Ease::Punch, t), lo - 1e-6f);
      EXPECT_LE(evaluate(Ease::Punch, t), hi + 1e-6f);
    }
  }
}

TEST_F(Tweens, PunchReturnsToTheStartAtTheEnd) {
  GameObject& o = object();
  o.transform().set_local_scale({1, 1, 1});
  // Punch ends at 0, so the final scale is the start value and not the target. At the seventh
  // frame the curve is close to 1, which puts the scale near 1 + (2 - 1) * 1 = 2.
  tween::scale(o, {2, 2, 2}, 1).ease(Ease::Punch);
  step(7);  // t = 0.1167, near the peak
  EXPECT_GT(o.transform().local_scale().x, 1.9f);
  step(53);
  EXPECT_EQ(o.transform().local_scale(), Vec3(1, 1, 1));
}

class ThrowingTweens : public Tweens {};

// Throws from an on-complete, a value callback and a delayed call. The 40 frames go past the 30
// that 0.5 s takes, so the actions of the other object fall due as well and must still run.
TEST_F(ThrowingTweens, AThrowingActionIsLoggedAndTheFrameGoesOn) {
  GameObject& o = object("Faulty");
  GameObject& fine = object("Fine");
  bool other_done = false, called = false;
  tween::move_local(o, {1, 0, 0}, 0.5f).on_complete([] { throw std::runtime_error("bad end"); });
  tween::value(o, 0.0f, 1.0f, 0.5f, [](float) { throw std::runtime_error("bad step"); });
  tween::delayed_call(o, 0.5f, [] { throw std::runtime_error("bad call"); });
  tween::move_local(fine, {1, 0, 0}, 0.5f).on_complete([&] { other_done = true; });
  tween::delayed_call(fine, 0.5f, [&] { called = true; });
  EXPECT_NO_THROW(step(40));
  EXPECT_TRUE(other_done);
  EXPECT_TRUE(called);
  // The log line has to name the owner in quotes and carry the exception's text.
  EXPECT_EQ(count_logs_containing("\"Faulty\": bad end"), 1);
  EXPECT_EQ(count_logs_containing("\"Faulty\": bad call"), 1);
  EXPECT_EQ(count_logs_containing("\"Faulty\": bad step"), 1);  // dropped after its first fault
  EXPECT_EQ(fine.transform().local_position(), Vec3(1, 0, 0));
}

}  // namespace
}  // namespace recess
