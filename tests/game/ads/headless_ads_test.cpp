// The simulated service through the game binary: its overlay, the pause under it, and the
// reminders scheduled by "Splash" as the trace and `recess notifications` show them.
#include "support/run_recess.h"

#include <gtest/gtest.h>

using test_support::fresh_dir;
using test_support::run_recess;

namespace {

// Plays timed input scripts through the game binary and judges each run by its exit status and the
// typed records it wrote. The ad tests turn "ad" records into an ordered list of events and look
// up single times in it, with -1 standing for an event that did not occur. Each run gets a fresh
// directory, except in the reminder test, which starts the game twice on one directory to see what
// the second start does to the stored schedule.
std::vector<std::string> ad_events(const test_support::Run& r) {
  std::vector<std::string> out;
  for (auto& l : r.of_type("ad")) out.push_back(l["placement"].get<std::string>() + " " + l["event"].get<std::string>());
  return out;
}

// Returns the time of the first matching record, so a repeated event reports its earliest time.
// The -1 for no match cannot be mistaken for a time in the run.
double time_of(const test_support::Run& r, const std::string& placement, const std::string& event) {
  for (auto& l : r.of_type("ad"))
    if (l["placement"] == placement && l["event"] == event) return l["t"];
  return -1;
}

TEST(HeadlessAds, RaceInterstitialLoadsOpensAndClosesByTheScript) {
  // The click at 7 s comes late enough to be accepted: the ad opens by about 0.72 s, so its five
  // seconds are over by about 5.72 s.
  const auto r = run_recess(fresh_dir("ads-race"), "7 click AdClose\n9 quit\n",
                            "--scene RunnerScene --ads delay=0.5");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto events = ad_events(r);
  // Both loads take the same 0.5 s, and the expected order puts the rewarded one first.
  EXPECT_EQ(events, (std::vector<std::string>{"rewarded loaded", "interstitial loaded",
                                              "interstitial opening", "interstitial closed"}));
  EXPECT_NEAR(time_of(r, "interstitial", "loaded"), 0.5, 1e-3);
  // The latest allowed opening is one 0.2 s poll plus one frame after the load, about 0.717 s. A
  // missing event would give -1 and pass this bound, so the list check above is what proves the ad
  // opened.
  EXPECT_LE(time_of(r, "interstitial", "opening") - 0.5, 0.2 + 1.0 / 60 + 1e-6);
  EXPECT_NEAR(time_of(r, "interstitial", "closed"), 7.0, 0.05);
}

TEST(HeadlessAds, TheInterstitialCannotBeClosedBeforeItsFiveSecondsAndPausesTheGame) {
  // A close at 2 s is refused; autoplay's close comes once the 5 s are over. The dumps show
  // the overlay on top, and the game's own buttons are out of reach under it.
  const auto r = run_recess(fresh_dir("ads-early"), "2 click AdClose\n3 dump\n3.5 click Win\n9 dump\n9 quit\n",
                            "--scene RunnerScene --ads delay=0.5");
  ASSERT_EQ(r.status, 0) << r.err;
  // The click at 2 s falls inside the five seconds, and nothing else in the script closes the ad
  // before the run ends at 9 s.
  EXPECT_EQ(time_of(r, "interstitial", "closed"), -1);
  // Still the one scene, so the click on "Win" at 3.5 s changed nothing.
  EXPECT_EQ(r.scenes(), std::vector<std::string>{"RunnerScene"});
  bool panel = false;
  // The script dumps at 3 s and 9 s, and finding the overlay in either dump is enough.
  for (auto& l : r.of_type("state"))
    for (auto& o : l["objects"])
      if (o["name"] == "Advertisement") panel = true;
  EXPECT_TRUE(panel);
}

TEST(HeadlessAds, AutoplayClosesTheAdAfterItsFiveSeconds) {
  const auto r = run_recess(fresh_dir("ads-auto"), "12 quit\n",
                            "--scene RunnerScene --ads delay=0.5 --autoplay");
  ASSERT_EQ(r.status, 0) << r.err;
  const double opened = time_of(r, "interstitial", "opening");
  const double closed = time_of(r, "interstitial", "closed");
  // Both events must exist before their times are subtracted, since -1 is a marker and not a time.
  ASSERT_GE(opened, 0);
  ASSERT_GE(closed, 0);
  EXPECT_NEAR(closed - opened, 5.0, 0.05);
}

TEST(HeadlessAds, AFailedLoadIsLoggedAndNoAdsAreShownWithoutTheFlag) {
  const auto failed = run_recess(fresh_dir("ads-fail"), "3 quit\n", "--scene RunnerScene --ads fail");
  ASSERT_EQ(failed.status, 0) << failed.err;
  bool logged = false;
  // Only the start of the line is compared, because the message after the colon is left open.
  for (auto& l : failed.of_type("log"))
    if (l["text"].get<std::string>().rfind("HandleFailedToReceiveAd event received with message: ", 0) == 0)
      logged = true;
  EXPECT_TRUE(logged);
  const auto none = run_recess(fresh_dir("ads-none"), "3 quit\n", "--scene RunnerScene");
  EXPECT_TRUE(none.of_type("ad").empty());
  // An unusable value for the flag must end the run with a failing status.
  EXPECT_NE(run_recess(fresh_dir("ads-bad"), "1 quit\n", "--ads fill=2").status, 0);
}

TEST(HeadlessReminders, FourFromTheLatestStartAtEightSixteenTwentyFourAndFortyEightHours) {
  const auto dir = fresh_dir("reminders");
  // The reminders are counted from one second after the start: 20:00:01 plus 8 hours is 04:00:01
  // the next day, and plus 48 hours is 20:00:01 two days later.
  const std::vector<std::string> fires{"2024-03-02T04:00:01", "2024-03-02T12:00:01",
                                       "2024-03-02T20:00:01", "2024-03-03T20:00:01"};
  const auto first = run_recess(dir, "3 quit\n", "--clock 2024-03-01T20:00:00");
  ASSERT_EQ(first.status, 0) << first.err;
  const auto sent = first.of_type("notification");
  ASSERT_EQ(sent.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(sent[i]["channel"], std::to_string(i));
    EXPECT_EQ(sent[i]["fire"], fires[i]);
  }
  EXPECT_EQ(sent[0]["title"], "45.6M WON!");
  EXPECT_EQ(sent[0]["text"], "我的伙伴想你了!");

  // A second start half an hour later leaves exactly the four of that start.
  ASSERT_EQ(run_recess(dir, "3 quit\n", "--clock 2024-03-01T20:30:00").status, 0);
  // The listing is written next to the data directory and not into it, so it cannot mix with the
  // game's own files.
  const std::string list_file = dir.string() + ".list";
  const std::string cmd = test_support::binary() + " notifications --data-dir '" + dir.string() +
                          "' >'" + list_file + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(list_file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // Four lines and not eight show that the second start replaced the first start's reminders.
  ASSERT_EQ(lines.size(), 4u);
  // The start at 20:30:00 plus one second and 8 hours gives 04:30:01. Only the beginning of the
  // line is compared, as more text may follow the time.
  EXPECT_EQ(lines[0].rfind("2024-03-02T04:30:01", 0), 0u) << lines[0];
  EXPECT_EQ(lines[3].rfind("2024-03-03T20:30:01", 0), 0u) << lines[3];
}

}  // namespace
