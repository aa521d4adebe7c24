// Chains of timed waits keep their sum on uneven frames: a wait, delayed call or tween made by a
// timed action that ran late counts from when that action was due, so the overshoot of one link
// never adds to the next. A chain ends within one frame of its sum at 30, 60 and 144 fps, even
// and with frame times jittered by +-50%.
#include "engine/core/random.h"
#include "engine/routine/routine.h"
#include "engine/loop/driver_hooks.h"
#include "engine/scene/frame_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"

#include <functional>
#include <memory>

namespace recess {
namespace {

class Host : public Component {};

struct Rate {
  int fps;
  double jitter;
};

class WaitChains : public testing::FrameTest, public ::testing::WithParamInterface<Rate> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    host = &scene().create("Host").add_component<Host>();
  }
  // Runs frames of jittered length until `done` or 200 s of driver time.
  void run_until(const std::function<bool()>& done) {
    const Rate r = GetParam();
    while (!done() && clock < 200) {
      clock += (1 + r.jitter * draws.range(-1.0f, 1.0f)) / r.fps;
      driver_hooks::run_frame(loop(), clock, {});
    }
  }
  void expect_within_a_frame(double ended, double due) {
    EXPECT_GE(ended, due - 1e-6);
    EXPECT_LE(ended, due + (1 + GetParam().jitter) / GetParam().fps + 1e-6);
  }

  Host* host = nullptr;
  Xorshift128 draws{7};
  double clock = 0;
};

Routine hundred_seconds(double* ended) {
  for (int i = 0; i < 100; ++i) co_await wait(1.0f);
  *ended = Time::time();
}

TEST_P(WaitChains, AHundredOneSecondWaitsEndWithinAFrameOfAHundredSeconds) {
  double ended = -1;
  const double start = Time::time();
  host->start_routine(hundred_seconds(&ended));
  run_until([&] { return ended >= 0; });
  expect_within_a_frame(ended, start + 100);
}

TEST_P(WaitChains, DelayedCallsThatEachMakeTheNextKeepTheirSum) {
  double ended = -1;
  auto link = std::make_shared<std::function<void(int)>>();
  GameObject& o = host->game_object();
  *link = [&, link](int left) {
    if (left == 0) {
      ended = Time::time();
      return;
    }
    tween::delayed_call(o, 0.3f, [link, left] { (*link)(left - 1); });
  };
  const double start = Time::time();
  (*link)(50);
  run_until([&] { return ended >= 0; });
  expect_within_a_frame(ended, start + 15);
  *link = nullptr;
}

Routine wait_then_fade(CanvasGroup* group, double* ended) {
  co_await wait(1.5f);
  tween::alpha(*group, 1.0f, 0.5f).on_complete([ended] { *ended = Time::time(); });
}

TEST_P(WaitChains, AFadeMadeAfterAWaitEndsWithinAFrameOfBoth) {
  // The result screen's restart panel: 1.5 s, then a 0.5 s fade.
  double ended = -1;
  CanvasGroup& group = host->game_object().add_component<CanvasGroup>();
  group.alpha = 0;
  const double start = Time::time();
  host->start_routine(wait_then_fade(&group, &ended));
  run_until([&] { return ended >= 0; });
  expect_within_a_frame(ended, start + 2.0);
  EXPECT_EQ(group.alpha, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Rates, WaitChains,
                         ::testing::Values(Rate{30, 0}, Rate{60, 0}, Rate{144, 0}, Rate{30, 0.5}, Rate{60, 0.5},
                                           Rate{144, 0.5}),
                         [](const auto& info) {
                           return std::to_string(info.param.fps) + (info.param.jitter > 0 ? "fps_jittered" : "fps");
                         });

}  // namespace
}  // namespace recess
