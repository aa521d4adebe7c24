/*
 * Keeps one interstitial and one rewarded ad ready and turns the ad service's events into log
 * lines and scene loads. A request replaces the held ad, subscribes its handlers through
 * on_main_thread and only then starts the load. Events wait in events_ until update() drains them,
 * so a handler runs inside a frame, never inside the service's callback. The show calls test for a
 * loaded ad first and otherwise do nothing.
 */
#include "game/ads/ad_manager.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_manager.h"
#include "game/shell/scene_keys.h"

namespace game {

using namespace recess;

template <class Args>
typename ads::Event<Args>::Handler AdManager::on_main_thread(
    void (AdManager::*handler)(const void*, const Args&)) {
  // Held weakly, so a subscription that outlives the component does not keep the queue alive:
  // lock() then fails and the event is dropped.
  std::weak_ptr<ads::AdEventQueue> queue = events_;
  Ref<AdManager> self(this);
  // The posted closure copies args, because the reference is good only during the service's call.
  // The sender stays a bare pointer, which the handlers here leave unused.
  return [queue, self, handler](const void* sender, const Args& args) {
    // Runs on the service's thread: touch nothing but the queue.
    if (auto q = queue.lock())
      q->post([self, handler, sender, args] {
        // Posting and running are separate moments, so the component is looked up again when the
        // handler runs, and a null result skips the call.
        if (AdManager* m = self.get()) (m->*handler)(sender, args);
      });
  };
}

void AdManager::ShowAd() {
  if (interstitial && interstitial->is_loaded()) interstitial->show();
}

void AdManager::start() {
  RequestRewarded();
  RequestInterstitial();
  const std::string name = SceneManager::get().active_name();
  // In these two scenes the interstitial is still requested, but it appears only if something
  // calls ShowAd().
  if (name != "SlapScene" && name != "Splash") start_routine(InterstallershowerStart());
}

void AdManager::update() { events_->drain(); }

Routine AdManager::LateRequest() {
  co_await wait(1.2f);
  RequestRewarded();
}

// Polls every 0.2 s instead of waiting for on_loaded, and ends after one show, so a start of the
// component shows at most one interstitial this way.
Routine AdManager::InterstallershowerStart() {
  for (;;) {
    if (interstitial && interstitial->is_loaded()) {
      ShowAd();
      co_return;
    }
    co_await wait(0.2f);
  }
}

void AdManager::RequestInterstitial() {
  interstitial = ads::service().create_interstitial(ads::unit_id(ads::Placement::Interstitial));
  // Handlers are attached before load(), so an event raised early in the load still finds them.
  interstitial->on_loaded.subscribe(on_main_thread(&AdManager::HandleOnAdLoaded));
  interstitial->on_failed_to_load.subscribe(on_main_thread(&AdManager::HandleOnAdFailedToLoad));
  interstitial->on_opening.subscribe(on_main_thread(&AdManager::HandleOnAdOpened));
  interstitial->on_closed.subscribe(on_main_thread(&AdManager::HandleOnAdClosed));
  interstitial->load(ads::AdRequest{});
}

void AdManager::HandleOnAdLoaded(const void*, const ads::EventArgs&) {
  log::info("HandleAdLoaded event received");
}
void AdManager::HandleOnAdFailedToLoad(const void*, const ads::LoadError& args) {
  log::info("HandleFailedToReceiveAd event received with message: " + args.message);
}
void AdManager::HandleOnAdOpened(const void*, const ads::EventArgs&) {
  log::info("HandleAdOpened event received");
}
void AdManager::HandleOnAdClosed(const void*, const ads::EventArgs&) {
  log::info("HandleAdClosed event received");
}
void AdManager::HandleOnAdLeavingApplication(const void*, const ads::EventArgs&) {
  log::info("HandleAdLeavingApplication event received");
}

void AdManager::RequestBanner() {
  bannerView = ads::service().create_banner(ads::unit_id(ads::Placement::Banner),
                                            ads::AdSize::SmartBanner, ads::AdPosition::Bottom);
  bannerView->load(ads::AdRequest{});
}

// The new ad takes the old one's place at once, so SkipSlap() has nothing to show until this load
// has finished.
void AdManager::RequestRewarded() {
  rewardedAd = ads::service().create_rewarded(ads::unit_id(ads::Placement::Rewarded));
  rewardedAd->on_loaded.subscribe(on_main_thread(&AdManager::HandleRewardedAdLoaded));
  rewardedAd->on_failed_to_load.subscribe(on_main_thread(&AdManager::HandleRewardedAdFailedToLoad));
  rewardedAd->on_opening.subscribe(on_main_thread(&AdManager::HandleRewardedAdOpening));
  rewardedAd->on_failed_to_show.subscribe(on_main_thread(&AdManager::HandleRewardedAdFailedToShow));
  rewardedAd->on_user_earned_reward.subscribe(on_main_thread(&AdManager::HandleUserEarnedReward));
  rewardedAd->on_closed.subscribe(on_main_thread(&AdManager::HandleRewardedAdClosed));
  rewardedAd->load(ads::AdRequest{});
}

void AdManager::HandleRewardedAdLoaded(const void*, const ads::EventArgs&) {
  log::info("HandleRewardedAdLoaded event received");
}
void AdManager::HandleRewardedAdFailedToLoad(const void*, const ads::LoadError&) {}
void AdManager::HandleRewardedAdOpening(const void*, const ads::EventArgs&) {
  log::info("HandleRewardedAdOpening event received");
}
void AdManager::HandleRewardedAdFailedToShow(const void*, const ads::ShowError& args) {
  log::info("HandleRewardedAdFailedToShow event received with message: " + args.message);
}
void AdManager::HandleRewardedAdClosed(const void*, const ads::EventArgs&) {
  log::info("HandleRewardedAdClosed event received");
}
// The reward's contents are ignored; earning it is the only thing that matters, and it moves the
// player on to the stored scene.
void AdManager::HandleUserEarnedReward(const void*, const ads::Reward&) {
  SceneManager::get().load(game::StoredScene("NextScene", "Splash"));
}

void AdManager::UserChoseToWatchAd() {
  SceneManager::get().load(game::StoredScene("NextScene", "Splash"));
}

// Only shows the ad. The scene changes later, in HandleUserEarnedReward; an ad closed without a
// reward is just logged and the player stays.
void AdManager::SkipSlap() {
  if (rewardedAd && rewardedAd->is_loaded()) rewardedAd->show();
}

}  // namespace game
