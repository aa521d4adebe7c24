// The result screens' controls act only once a player can see them: on "Lose" the restart panel
// fades in from 1.5 s to 2 s, and taps on "Replay" or "Next" before it is half there (1.75 s)
// leave the screen where it is, at every rate.
#include "support/frame_rates.h"
#include "support/run_recess.h"

#include <string>
#include <vector>

namespace {

using test_support::FrameRate;

class ResultTouch : public ::testing::TestWithParam<FrameRate> {};

TEST_P(ResultTouch, TapsOnTheLosePanelBeforeItShowsDoNothing) {
  auto dir = test_support::fresh_dir("result-touch");
  test_support::write_prefs(dir, {{"NextScene", "MarbleGame_2"}, {"LastScene", "Sugar"}});
  std::string script;
  for (double t : {0.05, 0.1, 0.2, 0.3, 0.6, 1.0, 1.4, 1.6, 1.7})
    script += std::to_string(t) + (t < 1 ? " click Replay\n" : " click Next\n");
  script += "2.2 click Replay\n3 quit\n";
  auto r = test_support::run_recess(dir, script, "--scene Lose " + GetParam().args());
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.scenes(), (std::vector<std::string>{"Lose", "Sugar"}));
  EXPECT_GE(r.of_type("scene")[1]["t"].get<double>(), 2.2) << "a tap on the invisible panel left the screen";
}

INSTANTIATE_TEST_SUITE_P(Rates, ResultTouch, test_support::touch_rates(), test_support::rate_name);

}  // namespace
