// AdManager against the scripted service: every event comes from another thread, and what the
// handlers do (logs, scene loads) must happen on the main thread, in a frame.
#include "engine/core/log.h"
#include "engine/services/ads_scripted.h"
#include "game/ads/ad_manager.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace recess;
using ads::Placement;

namespace {

// Runs scenes that each carry an AdManager against a scripted ad service, so a test decides when a
// load finishes or fails and when an ad opens or closes. The service reports from other threads
// and its events wait for a frame to drain them, so tests step between the service call and the
// check. A log sink records each line together with whether it came from the main thread, and that
// is how tests see which handlers ran and where. Teardown takes down the base fixture first, while
// the sink and the scripted service are still installed.
class AdManagerTest : public test_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    auto owned = std::make_unique<ads::ScriptedAds>();
    // The raw pointer is taken before the move, because install takes over ownership. It stays
    // usable until TearDown puts the previous service back.
    service_ = owned.get();
    previous_ = ads::install(std::move(owned));
    log::set_stderr(false);
    main_thread_ = std::this_thread::get_id();
    // The sink runs on whichever thread logs, so the list is guarded by the mutex. The flag is
    // atomic because tests read it without taking that lock.
    sink_ = log::add_sink([this](log::Level, std::string_view text) {
      std::lock_guard lock(lines_mutex_);
      lines_.emplace_back(text);
      if (std::this_thread::get_id() != main_thread_) off_main_thread_ = true;
    });
  }
  void TearDown() override {
    SceneFixture::TearDown();
    log::remove_sink(sink_);
    ads::install(std::move(previous_));
  }

  // A build list of scenes that carry an AdManager, as the game's do, starting at `first`.
  void open(const std::string& first) {
    std::vector<std::pair<std::string, SceneBuilder>> list;
    int index = 0;
    for (const char* name : {"Splash", "SlapScene", "RunnerScene", "Sugar"}) {
      // The size before the append is the index this entry will get: "RunnerScene" is found with
      // two entries in the list and gives 2. A name that is not in the list leaves 0, so the run
      // starts at "Splash".
      if (first == name) index = static_cast<int>(list.size());
      list.emplace_back(name, [](Scene& s) { s.create("AdManager").add_component<game::AdManager>(); });
    }
    load(std::move(list), index);
    step();  // scene start: both ads requested
  }
  game::AdManager& manager() { return *scene().find_object_of_type<game::AdManager>(); }
  // Matches a whole line exactly, not a part of one, and holds the lock because another thread may
  // be adding lines.
  bool logged(const std::string& text) {
    std::lock_guard lock(lines_mutex_);
    return std::find(lines_.begin(), lines_.end(), text) != lines_.end();
  }

  ads::ScriptedAds* service_ = nullptr;
  std::unique_ptr<ads::AdsService> previous_;
  std::mutex lines_mutex_;
  std::vector<std::string> lines_;
  std::thread::id main_thread_;
  std::atomic<bool> off_main_thread_{false};
  int sink_ = 0;
};

// A scene to start in, and whether the interstitial is expected to appear there without a call to
// ShowAd.
struct InterstitialCase {
  const char* scene;
  bool shown;
};

class InterstitialByScene : public AdManagerTest,
                            public ::testing::WithParamInterface<InterstitialCase> {};

TEST_P(InterstitialByScene, ShownWithinAPollOfLoadingAndOnlyOnce) {
  open(GetParam().scene);
  EXPECT_EQ(service_->loads(Placement::Interstitial), 1);
  EXPECT_EQ(service_->loads(Placement::Rewarded), 1);
  // Half a second of frames with the load still pending: polling must not show an ad that has not
  // loaded.
  run_seconds(0.5);
  EXPECT_EQ(service_->shows(Placement::Interstitial), 0);

  service_->finish_load(Placement::Interstitial);
  // At 60 frames a second 0.2 s is 12 frames, and one more makes 13.
  step(13);  // 0.2 s of polling, and the frame that drains the loaded event
  EXPECT_EQ(service_->shows(Placement::Interstitial), GetParam().shown ? 1 : 0);
  EXPECT_TRUE(logged("HandleAdLoaded event received"));
  // Three more seconds are room for 15 further polls of 0.2 s, so an unchanged count shows that a
  // loaded ad is not shown twice.
  run_seconds(3);
  EXPECT_EQ(service_->shows(Placement::Interstitial), GetParam().shown ? 1 : 0);
  EXPECT_EQ(service_->shows(Placement::Rewarded), 0);
  EXPECT_FALSE(off_main_thread_);
}

INSTANTIATE_TEST_SUITE_P(Scenes, InterstitialByScene,
                         ::testing::Values(InterstitialCase{"RunnerScene", true},
                                           InterstitialCase{"Sugar", true},
                                           InterstitialCase{"SlapScene", false},
                                           InterstitialCase{"Splash", false}),
                         [](const auto& info) { return std::string(info.param.scene); });

// The first call comes before the load finishes and must show nothing. The second is checked with
// no step after it, so the show has to happen inside ShowAd itself.
TEST_F(AdManagerTest, ShowAdStillShowsTheInterstitialWhereNothingPolls) {
  open("SlapScene");
  manager().ShowAd();
  EXPECT_EQ(service_->shows(Placement::Interstitial), 0);
  service_->finish_load(Placement::Interstitial);
  step();
  manager().ShowAd();
  EXPECT_EQ(service_->shows(Placement::Interstitial), 1);
}

TEST_F(AdManagerTest, SkipSlapDoesNothingBeforeTheRewardedAdLoadsAndShowsItAfter) {
  open("SlapScene");
  manager().SkipSlap();
  step();
  EXPECT_EQ(service_->shows(Placement::Rewarded), 0);
  service_->finish_load(Placement::Rewarded);
  // The loaded event was raised on another thread, so SkipSlap can act on it only after this frame
  // has drained it.
  step();
  EXPECT_TRUE(logged("HandleRewardedAdLoaded event received"));
  manager().SkipSlap();
  EXPECT_EQ(service_->shows(Placement::Rewarded), 1);
}

TEST_F(AdManagerTest, ClosingTheRewardedAdEarlyLeavesTheSceneAsItWas) {
  // A next scene is set so that a reward granted by mistake would be visible as a move to "Sugar".
  prefs::set_string("NextScene", "Sugar");
  open("SlapScene");
  service_->finish_load(Placement::Rewarded);
  step();
  manager().SkipSlap();
  service_->open(Placement::Rewarded);
  service_->close(Placement::Rewarded, /*watched=*/false);
  // A full second leaves time for the queued events and for any scene load they might wrongly
  // start.
  run_seconds(1);
  EXPECT_EQ(SceneManager::get().active_name(), "SlapScene");
  EXPECT_TRUE(logged("HandleRewardedAdOpening event received"));
  EXPECT_TRUE(logged("HandleRewardedAdClosed event received"));
  EXPECT_FALSE(off_main_thread_);
}

// The stored next scene, and the scene the reward is expected to load.
struct RewardCase {
  const char* next_scene;  // "" for a key never written
  const char* loads;
};
class RewardTarget : public AdManagerTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardTarget, TheRewardLoadsTheNextScene) {
  if (*GetParam().next_scene) prefs::set_string("NextScene", GetParam().next_scene);
  open("RunnerScene");
  service_->finish_load(Placement::Rewarded);
  step();
  manager().SkipSlap();
  service_->close(Placement::Rewarded, /*watched=*/true);
  // The reward arrived on another thread: nothing happens until a frame drains it.
  EXPECT_EQ(SceneManager::get().active_name(), "RunnerScene");
  // This single frame has to do both jobs: drain the reward and complete the scene load it asks
  // for.
  step();
  EXPECT_EQ(SceneManager::get().active_name(), GetParam().loads);
}

INSTANTIATE_TEST_SUITE_P(Keys, RewardTarget,
                         ::testing::Values(RewardCase{"Sugar", "Sugar"}, RewardCase{"", "Splash"}));

// No load is ever finished here, so the scene change cannot depend on an ad being ready.
TEST_F(AdManagerTest, UserChoseToWatchAdLoadsTheNextSceneAtOnceWithNoAd) {
  prefs::set_string("NextScene", "Sugar");
  open("SlapScene");
  manager().UserChoseToWatchAd();
  step();
  EXPECT_EQ(SceneManager::get().active_name(), "Sugar");
  EXPECT_EQ(service_->shows(Placement::Rewarded), 0);
}

TEST_F(AdManagerTest, AFailedLoadIsLoggedAndTheGameGoesOn) {
  open("RunnerScene");
  service_->finish_load(Placement::Interstitial, false, "No fill");
  service_->finish_load(Placement::Rewarded, false, "No fill");
  // Two seconds allow ten polls, none of which may show the interstitial that failed to load.
  run_seconds(2);
  EXPECT_TRUE(logged("HandleFailedToReceiveAd event received with message: No fill"));
  manager().ShowAd();
  manager().SkipSlap();
  run_seconds(1);
  EXPECT_EQ(service_->shows(Placement::Interstitial), 0);
  EXPECT_EQ(service_->shows(Placement::Rewarded), 0);
  EXPECT_EQ(SceneManager::get().active_name(), "RunnerScene");
}

TEST_F(AdManagerTest, EventsAfterTheSceneHasGoneAreDropped) {
  open("RunnerScene");
  // The shared pointer keeps the ad object alive after the scene that requested it has gone, so it
  // can still raise an event below.
  auto old = std::dynamic_pointer_cast<ads::RewardedAd>(service_->latest(Placement::Rewarded));
  SceneManager::get().load("Sugar");
  // The scene change completes in this frame, before the old ad reports.
  step();
  // The old scene's ad still reports, from its thread; nobody is there to hear it.
  std::thread([&] { old->on_user_earned_reward.raise(old.get(), ads::Reward{}); }).join();
  step(3);
  EXPECT_EQ(SceneManager::get().active_name(), "Sugar");
}

// Under ThreadSanitizer (scripts/test): events raised by other threads while frames run.
TEST_F(AdManagerTest, ThreadedEventsAreHandledOnTheMainThreadInAFrame) {
  open("SlapScene");
  auto rewarded = std::dynamic_pointer_cast<ads::RewardedAd>(service_->latest(Placement::Rewarded));
  ASSERT_TRUE(rewarded);
  std::atomic<bool> stop{false};
  std::atomic<int> raised{0};
  // The count goes up after each raise, so once the thread has been joined it equals the number of
  // events raised.
  std::thread producer([&] {
    while (!stop) {
      rewarded->on_opening.raise(rewarded.get(), {});
      ++raised;
      std::this_thread::yield();
    }
  });
  // Frames run alongside the producer until 500 events have been raised. The frame limit ends the
  // loop if the producer hardly gets to run.
  for (int i = 0; i < 1000000 && raised < 500; ++i) step();
  stop = true;
  // Joining before the last step means no event can arrive after the final drain. Otherwise the
  // two counts compared below could differ.
  producer.join();
  step();
  // Without this check a run that raised nothing would pass the comparison as 0 equal to 0.
  EXPECT_GT(raised.load(), 0);
  std::size_t handled = 0;
  {
    std::lock_guard lock(lines_mutex_);
    handled = static_cast<std::size_t>(
        std::count(lines_.begin(), lines_.end(), "HandleRewardedAdOpening event received"));
  }
  EXPECT_EQ(handled, static_cast<std::size_t>(raised.load()));
  EXPECT_FALSE(off_main_thread_);
}

}  // namespace
