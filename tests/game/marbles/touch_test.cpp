// Marbles played as people touch, through the headless game at a table of rates: a swipe begun
// a few tenths of a second before the marble is dealt, and a swipe cut by a pause.
#include "support/frame_rates.h"
#include "support/run_recess.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using test_support::FrameRate;
using test_support::fresh_dir;
using test_support::run_recess;

// The user's first throw goes well to the side: a swipe from (340, 400) to (540, 700).
const std::string kSideThrow = "1 down 340 400\n1.1 move 440 550\n1.2 up 540 700\n";

class MarblesTouch : public ::testing::TestWithParam<FrameRate> {
 protected:
  test_support::Run play(const std::string& script, double seconds) {
    auto r = run_recess(fresh_dir("marbles-touch"), script,
                        "--scene MarbleGame_2 --seed 1 --seconds " + std::to_string(seconds) + " " +
                            GetParam().args());
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
  static std::vector<double> deals(const test_support::Run& r) {
    std::vector<double> out;
    for (auto& s : r.of_type("sound"))
      if (s["object"] == "kesedenCikarir") out.push_back(s["t"]);
    return out;
  }
  // The user's thrown marbles (those that left the deal point), as (x, z).
  static std::vector<std::pair<double, double>> thrown(const test_support::Run& r) {
    std::vector<std::pair<double, double>> out;
    for (auto& o : r.last_state())
      if (o["tag"] == "Marble" && o["position"][2].get<double>() > 1.0)
        out.emplace_back(o["position"][0].get<double>(), o["position"][2].get<double>());
    return out;
  }
};

TEST_P(MarblesTouch, ASwipeBegunJustBeforeTheDealIsThrownFromWhereItBegan) {
  // The user's second marble is the third one dealt (the opponent's comes between).
  const auto before = deals(play(kSideThrow, 20));
  ASSERT_GE(before.size(), 3u);
  const double dealt = before[2];
  auto at = [&](double dt) { return std::to_string(dealt + dt); };
  // A straight swipe up of 300 px, begun 0.3 s before the deal.
  auto r = play(kSideThrow + at(-0.3) + " down 540 400\n" + at(0.05) + " move 540 550\n" + at(0.15) +
                    " up 540 700\n" + at(6.0) + " dump\n",
                dealt + 6.1);
  const auto marbles = thrown(r);
  ASSERT_EQ(marbles.size(), 2u) << "both of the user's marbles thrown";
  int straight = 0;
  for (auto [x, z] : marbles) straight += std::abs(x) < 0.3;
  EXPECT_EQ(straight, 1) << "the early swipe was thrown along an older press";
}

TEST_P(MarblesTouch, ASwipeCutByAPauseEndsAtThePauseAndThrowsOnce) {
  // Down, up the screen, the focus goes and the finger lifts elsewhere while paused: the throw
  // is the swipe as far as it went, and the release far to the side counts for nothing.
  auto r = play("1 down 540 400\n1.1 move 540 700\n1.2 focus-lost\n1.4 up 900 700\n1.6 focus-gained\n12 dump\n",
                12.1);
  const auto marbles = thrown(r);
  ASSERT_EQ(marbles.size(), 1u);
  EXPECT_LT(std::abs(marbles[0].first), 0.3) << "thrown straight, as swiped before the pause";
}

INSTANTIATE_TEST_SUITE_P(Rates, MarblesTouch, test_support::touch_rates(), test_support::rate_name);

}  // namespace
