// The duel's taps across a pause, through the headless game at a table of rates: a finger put
// down while the window has no focus and still down when it returns is a tap then; a tap made
// and lifted while paused is never seen. The strength needle swings from 7 s after the aim.
#include "support/frame_rates.h"
#include "support/run_recess.h"

#include <string>
#include <vector>

namespace {

using test_support::FrameRate;

class SlapTouch : public ::testing::TestWithParam<FrameRate> {
 protected:
  // The times of the accepted presses after the colour and the aim.
  std::vector<double> strength_presses(const std::string& pause) {
    auto r = test_support::run_recess(test_support::fresh_dir("slap-touch"),
                                      "3.0 click RedLetter\n5.0 tap 540 960\n" + pause + "14 quit\n",
                                      "--scene SlapScene --seed 1 " + GetParam().args());
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<double> out;
    for (auto& s : r.of_type("sound"))
      if (s["object"] == "buttonClick" && s["t"].get<double>() > 6) out.push_back(s["t"]);
    return out;
  }
};

TEST_P(SlapTouch, AFingerDownAtTheResumeIsATapThen) {
  const auto presses = strength_presses("9.0 focus-lost\n9.1 down 540 960\n9.5 focus-gained\n9.8 up 540 960\n");
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_GE(presses[0], 9.5);
  EXPECT_LE(presses[0], 9.5 + 2 * GetParam().longest_frame());
}

TEST_P(SlapTouch, ATapMadeWhilePausedIsNeverSeen) {
  EXPECT_TRUE(strength_presses("9.0 focus-lost\n9.1 tap 540 960\n9.5 focus-gained\n").empty());
}

INSTANTIATE_TEST_SUITE_P(Rates, SlapTouch, test_support::touch_rates(), test_support::rate_name);

}  // namespace
