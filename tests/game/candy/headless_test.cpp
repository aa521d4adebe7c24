// Whole plays of "Sugar" through the headless game: the bot tracing every tin to "Win", and a
// player who never traces losing 10 s after the time runs out.
#include "support/run_recess.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

using test_support::fresh_dir;
using test_support::run_recess;

std::string drawn_tin(const test_support::Run& r) {
  for (auto& o : r.last_state())
    if (o["name"].get<std::string>().rfind("Tin_", 0) == 0) return o["name"];
  return "";
}

int logs_starting(const test_support::Run& r, const std::string& prefix) {
  int n = 0;
  for (auto& l : r.of_type("log")) n += l["text"].get<std::string>().rfind(prefix, 0) == 0;
  return n;
}

TEST(SugarHeadless, TheBotTracesEveryTinToWinWithoutACrack) {
  // Seeds 1, 2, 3 and 5 draw the star, the triangle, the circle and the umbrella.
  std::set<std::string> tins;
  for (int seed : {1, 2, 3, 5}) {
    auto dir = fresh_dir("candy-bot");
    auto r = run_recess(dir, "8 dump\n26 quit\n", "--scene Sugar --autoplay --seed " + std::to_string(seed));
    ASSERT_EQ(r.status, 0) << r.err;
    tins.insert(drawn_tin(r));
    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"Sugar", "Win"})) << "seed " << seed;
    EXPECT_EQ(logs_starting(r, "KIRILAN OBJE: "), 0) << "seed " << seed;
    EXPECT_GT(logs_starting(r, "COLLİDER NAME: "), 20) << "seed " << seed;
    int wins = 0;
    for (auto& s : r.of_type("sound")) wins += s["object"] == "Win";
    EXPECT_EQ(wins, 1);
  }
  EXPECT_EQ(tins, (std::set<std::string>{"Tin_Star", "Tin_Triangle", "Tin_Circle", "Tin_Umbrella"}));
}

TEST(SugarHeadless, WithoutTracingTheClockRunsOutAndLoseFollowsTenSecondsLater) {
  auto dir = fresh_dir("candy-idle");
  // The case is picked at 3 s and moves for 1.2 s; the tin is drawn a frame after it lands.
  auto r = run_recess(dir, "0.5 click TapToStart\n3 click Case0\n92.3 dump\n93.3 dump\n110 quit\n",
                      "--scene Sugar --seed 4");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.scenes(), (std::vector<std::string>{"Sugar", "Lose"}));
  const double drawn = 3.0 + 1.2 + 1.0 / 60;
  const double lose = r.of_type("scene")[1]["t"];
  EXPECT_NEAR(lose - drawn, 100.0, 0.05);
  std::vector<std::string> labels;
  for (auto& l : r.trace)
    if (l["type"] == "state")
      for (auto& o : l["objects"])
        if (o["name"] == "Time") labels.push_back(o["text"]);
  EXPECT_EQ(labels, (std::vector<std::string>{"00 : 01", "00 : 00"}));
  int loses = 0, shots = 0;
  for (auto& s : r.of_type("sound")) {
    loses += s["object"] == "Lose";
    shots += s["object"] == "Gun";
  }
  EXPECT_EQ(loses, 1);
  EXPECT_EQ(shots, 1) << "the guard fires once";
}

// The warning overlay is the one danger cue: clear while a press is young, red pulsing from
// 2.5 s of contact on, and gone at the release. Contact time is read from the needle's log line,
// one per frame of contact.
class WarningOverlay : public ::testing::TestWithParam<int> {};

TEST_P(WarningOverlay, StaysClearUntilTwoAndAHalfSecondsOfContactThenPulses) {
  const int fps = GetParam();
  std::string script = "0.5 click TapToStart\n3 click Case0\n6 down 540 960\n";
  for (int i = 0; i < 80; ++i) script += std::to_string(6.0 + 0.05 * i) + " dump\n";
  script += "10 up 540 960\n10.2 dump\n10.5 quit\n";
  auto r = run_recess(fresh_dir("candy-warning"), script,
                      "--scene Sugar --seed 4 --fps " + std::to_string(fps));
  ASSERT_EQ(r.status, 0) << r.err;
  int contact_frames = 0, clear = 0, dumps = 0;
  float peak = 0;
  bool shown_at_release = true;
  for (auto& l : r.trace) {
    if (l["type"] == "log" && l["text"].get<std::string>().rfind("OBJENİN ADI: ", 0) == 0)
      ++contact_frames;
    if (l["type"] != "state") continue;
    ++dumps;
    const double contact = static_cast<double>(contact_frames) / fps;
    const nlohmann::json* overlay = nullptr;
    for (auto& o : l["objects"])
      if (o["name"] == "RedPanel") overlay = &o;
    ASSERT_NE(overlay, nullptr);
    if (l["t"].get<double>() > 10) {
      shown_at_release = overlay->contains("color");
      continue;
    }
    ASSERT_TRUE(overlay->contains("color")) << "the overlay shows from the press on";
    const float alpha = (*overlay)["color"][3];
    if (contact < 2.5 - 1.5 / fps) {
      EXPECT_LE(alpha, 0.01f) << "at " << contact << " s of contact";
      ++clear;
    } else if (contact < 2.8) {
      peak = std::max(peak, alpha);
    }
  }
  EXPECT_GT(clear, 30);
  EXPECT_GT(peak, 0.3f) << "the pulse starts at 2.5 s of contact";
  EXPECT_FALSE(shown_at_release);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, WarningOverlay, ::testing::Values(30, 60, 144));

}  // namespace
