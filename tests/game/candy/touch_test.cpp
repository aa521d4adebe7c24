// "Sugar" played as people touch, through the headless game at a table of rates: a press
// interrupted by the window losing the focus, a press begun before the needle shows, and the
// 90-second clock with uneven frames.
#include "support/frame_rates.h"
#include "support/run_recess.h"

#include <string>
#include <vector>

namespace {

using test_support::FrameRate;
using test_support::object_named;
using test_support::fresh_dir;
using test_support::run_recess;

// Seed 4 draws a tin whose needle touches the candy from the first moment of a press.
const std::string kOpenTin = "0.5 click TapToStart\n3 click Case0\n";

std::vector<double> times_of_logs(const test_support::Run& r, const std::string& prefix) {
  std::vector<double> out;
  for (auto& l : r.of_type("log"))
    if (l["text"].get<std::string>().rfind(prefix, 0) == 0) out.push_back(l["t"]);
  return out;
}

class CandyTouch : public ::testing::TestWithParam<FrameRate> {
 protected:
  test_support::Run play(const std::string& script) {
    auto r = run_recess(fresh_dir("candy-touch"), kOpenTin + script, "--scene Sugar --seed 4 " + GetParam().args());
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
};

TEST_P(CandyTouch, AFingerLiftedWhilePausedStopsTheNeedleAndWinsNothing) {
  auto r = play("6 down 540 960\n7 focus-lost\n7.5 up 540 960\n8 focus-gained\n40 quit\n");
  EXPECT_EQ(r.scenes(), (std::vector<std::string>{"Sugar"})) << "no free win";
  const auto contact = times_of_logs(r, "OBJENİN ADI: ");
  ASSERT_FALSE(contact.empty());
  EXPECT_LT(contact.back(), 7.0) << "the needle traced on with no finger on the screen";
}

TEST_P(CandyTouch, AFingerHeldThroughAPauseStartsItsContactAgain) {
  // 2 s of contact, a pause, then the same finger held 2.7 s more: a new press, far from 4 s.
  auto r = play("6 down 540 960\n8 focus-lost\n8.5 focus-gained\n11.2 up 540 960\n14 quit\n");
  EXPECT_TRUE(times_of_logs(r, "KIRILAN OBJE: ").empty()) << "the interrupted press's contact carried over";
  const auto contact = times_of_logs(r, "OBJENİN ADI: ");
  ASSERT_FALSE(contact.empty());
  EXPECT_GT(contact.back(), 11.0) << "the finger still down at the resume traces on";
}

TEST_P(CandyTouch, APressBegunBeforeTheNeedleShowsGetsTheWarningAndHidesTheHint) {
  std::string script = "3.6 down 540 960\n";
  for (int i = 0; i <= 100; ++i) script += std::to_string(4.5 + 0.05 * i) + " dump\n";
  script += "12 quit\n";
  auto r = play(script);
  const auto crack = times_of_logs(r, "KIRILAN OBJE: ");
  ASSERT_EQ(crack.size(), 1u) << "4 s of contact crack the candy";
  const auto contact = times_of_logs(r, "OBJENİN ADI: ");
  ASSERT_FALSE(contact.empty());
  float peak = 0;
  int hint_shown = 0;
  for (auto& d : r.of_type("state")) {
    const double t = d["t"];
    if (t >= crack[0]) break;
    hint_shown += t >= contact[0] && object_named(d, "HoldLabel") != nullptr;
    const auto* overlay = object_named(d, "RedPanel");
    if (overlay && overlay->contains("color")) peak = std::max(peak, (*overlay)["color"][3].get<float>());
  }
  EXPECT_EQ(hint_shown, 0) << "\"HOLD TO TRACE\" stayed up under a held finger";
  EXPECT_GT(peak, 0.3f) << "the red warning never showed before the crack";
}

TEST_P(CandyTouch, TheClockRunsOutWithinAFrameOfItsTimeOnUnevenFrames) {
  // The dump marks the frame of the click. The case moves 1.2 s, the clock runs 90 s, and "Lose"
  // follows 10 s after the time-out: a chain of waits that must keep its sum.
  auto r = play("3 dump\n115 quit\n");
  ASSERT_EQ(r.scenes(), (std::vector<std::string>{"Sugar", "Lose"}));
  const double click = r.of_type("state").at(0)["t"];
  const double lose = r.of_type("scene").at(1)["t"];
  EXPECT_GE(lose - click, 101.2 - 1e-3);
  EXPECT_LE(lose - click, 101.2 + GetParam().longest_frame() + 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Rates, CandyTouch, test_support::touch_rates(), test_support::rate_name);

}  // namespace
