// The race played as people touch: a finger held from "Hold to start" through the countdown,
// a joystick held through a pause, and the safe release after the doll begins to turn, which must
// be a matter of game time at every frame rate.
#include "race_fixture.h"
#include "support/frame_rates.h"
#include "support/run_recess.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace red_light_test {
namespace {

using test_support::FrameRate;
using test_support::object_named;

class RaceTouch : public ::testing::TestWithParam<FrameRate> {
 protected:
  test_support::Run play(const std::string& script) {
    auto r = test_support::run_recess(test_support::fresh_dir("race-touch"), script,
                                      "--scene RunnerScene --seed 1 " + GetParam().args());
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
  static double number(const nlohmann::json& dump, const std::string& name, int axis) {
    const auto* o = object_named(dump, name);
    EXPECT_NE(o, nullptr) << name;
    return o ? (*o)["position"][axis].get<double>() : 0;
  }
};

TEST_P(RaceTouch, AFingerHeldFromHoldToStartThroughTheCountdownDrivesTheRunner) {
  // The race starts 3.5 s after the touch; the finger never lifts, and drags up once it runs.
  auto r = play("0.5 down 540 1300\n1 dump\n4.5 move 540 1500\n8 dump\n8.1 quit\n");
  const auto dumps = r.of_type("state");
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_GT(number(dumps[1], "Player", 2) - number(dumps[0], "Player", 2), 2.0) << "metres run";
}

TEST_P(RaceTouch, AJoystickHeldThroughAPauseIsANewPressWhereTheFingerIsThen) {
  auto r = play("0.5 tap 540 1300\n4.2 down 540 400\n4.25 move 540 700\n5 dump\n5.1 focus-lost\n"
                "5.5 focus-gained\n5.7 dump\n6 quit\n");
  const auto dumps = r.of_type("state");
  ASSERT_EQ(dumps.size(), 2u);
  // The base sits where the press began: under the finger's first place, then its later one.
  EXPECT_NEAR(number(dumps[1], "JoystickBase", 1) - number(dumps[0], "JoystickBase", 1), 300, 1);
  EXPECT_NEAR(number(dumps[1], "JoystickHandle", 1), number(dumps[1], "JoystickBase", 1), 1)
      << "the new press starts centred";
}

INSTANTIATE_TEST_SUITE_P(Rates, RaceTouch, test_support::touch_rates(), test_support::rate_name);

// Seed-free and crowd-free, in-process: touch at 0.5 s, so the doll starts to turn at 9.0 s of
// game time at every rate; run from 4.2 s and let go at a chosen frame.
class SafeRelease : public RaceFixture {
 protected:
  void frames_until(double t, const recess::InputSnapshot& in) {
    while (now() < t - 1e-9) step(1, in);
  }
  // Whether a release in frame `k` (at k / fps s) is caught.
  bool caught(int fps_, int k) {
    fps = fps_;
    restart_frames();
    load_race({.runners = 0});
    frames_until(0.5, {});
    step(1, pointer(true, true, false, {540, 1300}));
    step(1, pointer(false, false, true, {540, 1300}));
    frames_until(4.2, {});
    step(1, pointer(true, true, false, {540, 400}));
    frames_until(static_cast<double>(k) / fps, pointer(false, true, false, {540, 700}));
    step(1, pointer(false, false, true, {540, 700}));
    frames_until(10.0, {});
    const bool shot = player().characterState == Enums::Dead;
    recess::SceneManager::get().unload();
    recess::Time::reset();
    return shot;
  }
};

TEST_F(SafeRelease, TheSameReleaseIsSafeOrCaughtAtEveryRateWithinAPhysicsStep) {
  double latest_safe = -1, earliest_caught = 1e9;
  for (int f : {30, 60, 144, 240}) {
    // The last safe frame, by bisection between a release well before the turn and one after it.
    int safe = static_cast<int>(8.6 * f), shot = static_cast<int>(9.4 * f);
    ASSERT_FALSE(caught(f, safe)) << f << " fps";
    ASSERT_TRUE(caught(f, shot)) << f << " fps";
    while (shot - safe > 1) {
      const int mid = (safe + shot) / 2;
      (caught(f, mid) ? shot : safe) = mid;
    }
    latest_safe = std::max(latest_safe, static_cast<double>(safe) / f);
    earliest_caught = std::min(earliest_caught, static_cast<double>(shot) / f);
    std::printf("%d fps: latest safe release %.4f s after the turn starts\n", f, static_cast<double>(safe) / f - 9.0);
  }
  // No rate calls a release safe that another calls caught more than a physics step before it.
  EXPECT_LT(latest_safe, earliest_caught + recess::Time::kFixedStep);
}

}  // namespace
}  // namespace red_light_test
