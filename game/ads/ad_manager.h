// AdManager: the scene component through which the game shows ads. At scene start it requests a
// rewarded ad and an interstitial, and outside "SlapScene" and "Splash" shows the interstitial as
// soon as it has loaded. Earning the reward (or UserChoseToWatchAd) loads the "NextScene" scene.
//
// The service raises its events on its own thread; every subscription only posts the handler to
// this component's queue, which update() drains on the main thread once per frame, so handlers
// may log and load scenes. Events that arrive after the scene has gone find the component
// destroyed and are dropped.
#pragma once

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/services/ads.h"
#include "engine/services/ads_event_queue.h"

#include <memory>

namespace game {

class AdManager : public recess::Component {
 public:
  void ShowAd();
  void start() override;
  void update() override;

  void HandleOnAdLoaded(const void* sender, const recess::ads::EventArgs& args);
  void HandleOnAdFailedToLoad(const void* sender, const recess::ads::LoadError& args);
  void HandleOnAdOpened(const void* sender, const recess::ads::EventArgs& args);
  void HandleOnAdClosed(const void* sender, const recess::ads::EventArgs& args);
  void HandleOnAdLeavingApplication(const void* sender, const recess::ads::EventArgs& args);

  void RequestRewarded();
  void HandleRewardedAdLoaded(const void* sender, const recess::ads::EventArgs& args);
  void HandleRewardedAdFailedToLoad(const void* sender, const recess::ads::LoadError& args);
  void HandleRewardedAdOpening(const void* sender, const recess::ads::EventArgs& args);
  void HandleRewardedAdFailedToShow(const void* sender, const recess::ads::ShowError& args);
  void HandleRewardedAdClosed(const void* sender, const recess::ads::EventArgs& args);
  void HandleUserEarnedReward(const void* sender, const recess::ads::Reward& args);

  void UserChoseToWatchAd();
  void SkipSlap();

 private:
  recess::Routine LateRequest();
  recess::Routine InterstallershowerStart();
  void RequestInterstitial();
  void RequestBanner();

  // Wraps a handler so that the service's thread only posts it to the main thread's queue.
  template <class Args>
  typename recess::ads::Event<Args>::Handler on_main_thread(
      void (AdManager::*handler)(const void*, const Args&));

  std::shared_ptr<recess::ads::InterstitialAd> interstitial;
  std::shared_ptr<recess::ads::BannerView> bannerView;
  std::shared_ptr<recess::ads::RewardedAd> rewardedAd;
  // Shared with the subscriptions, which the service may hold beyond this component's life.
  std::shared_ptr<recess::ads::AdEventQueue> events_ = std::make_shared<recess::ads::AdEventQueue>();
};

}  // namespace game
