/*
 * Connects ad objects to whichever service is installed. Ads pass load and show requests to the
 * service that created them, and the service answers through the raise functions, which update the
 * loaded flag where needed, write a trace line and then run the subscribers. One slot holds the
 * installed service, with a silent default standing in while it is empty.
 */
#include "engine/services/ads.h"

#include "engine/core/trace.h"
#include "engine/services/settings.h"

namespace recess::ads {

namespace {

void trace_event(const Ad& ad, const char* event) {
  trace::emit("ad", {{"placement", placement_name(ad.placement())}, {"event", event}});
}

// With no service installed ads simply never fill, as on a phone without a network.
class NoAds final : public AdsService {
 public:
  void request_load(const std::shared_ptr<Ad>&) override {}
  void request_show(const std::shared_ptr<Ad>&) override {}
};

// A function-local static, so the slot exists on first use, whatever the order in which other
// statics are initialized.
std::unique_ptr<AdsService>& slot() {
  static std::unique_ptr<AdsService> s;
  return s;
}

}  // namespace

const char* placement_name(Placement p) {
  switch (p) {
    case Placement::Interstitial:
      return "interstitial";
    case Placement::Rewarded:
      return "rewarded";
    case Placement::Banner:
      return "banner";
  }
  return "unknown";
}

std::string unit_id(Placement p) {
  // The fallbacks are the simulated service's own units; a build for a real network sets its
  // units in the settings file or the environment, never in the code.
  struct Unit {
    const char* key;
    const char* fallback;
  };
  static constexpr Unit kUnits[] = {
      {"ads.interstitial_unit", "simulated/interstitial"},
      {"ads.rewarded_unit", "simulated/rewarded"},
      {"ads.banner_unit", "simulated/banner"},
  };
  // The table is indexed by the enum's value, so its rows must stay in Placement's order: Rewarded
  // is 1 and reads "ads.rewarded_unit".
  const Unit& u = kUnits[static_cast<int>(p)];
  return settings::get(u.key, u.fallback);
}

// shared_from_this needs an ad already owned by a shared_ptr, which the create functions ensure.
// The service receives shared ownership and can keep the ad alive until it answers.
void Ad::load(const AdRequest&) { service_->request_load(shared_from_this()); }

void InterstitialAd::show() {
  if (is_loaded()) service_->request_show(shared_from_this());
}

// Forwarded without a loaded check, unlike the interstitial, so that the service can report an
// unloaded ad through on_failed_to_show.
void RewardedAd::show() { service_->request_show(shared_from_this()); }

std::shared_ptr<InterstitialAd> AdsService::create_interstitial(const std::string& unit) {
  return std::make_shared<InterstitialAd>(*this, unit);
}
std::shared_ptr<RewardedAd> AdsService::create_rewarded(const std::string& unit) {
  return std::make_shared<RewardedAd>(*this, unit);
}
std::shared_ptr<BannerView> AdsService::create_banner(const std::string& unit, AdSize size,
                                                      AdPosition position) {
  return std::make_shared<BannerView>(*this, unit, size, position);
}

void AdsService::raise_loaded(Ad& ad) {
  // Set before the handlers run, so one that asks is_loaded() or calls show() at once sees the ad
  // as loaded.
  ad.loaded_ = true;
  trace_event(ad, "loaded");
  ad.on_loaded.raise(&ad, {});
}

void AdsService::raise_failed_to_load(Ad& ad, const std::string& message) {
  ad.loaded_ = false;
  trace_event(ad, "failed_to_load");
  ad.on_failed_to_load.raise(&ad, LoadError{message});
}

void AdsService::raise_opening(Ad& ad) {
  trace_event(ad, "opening");
  // The event is declared separately in the two full-screen classes, not in Ad, hence the casts. A
  // banner matches neither and gets only the trace line.
  if (auto* i = dynamic_cast<InterstitialAd*>(&ad)) i->on_opening.raise(&ad, {});
  if (auto* r = dynamic_cast<RewardedAd*>(&ad)) r->on_opening.raise(&ad, {});
}

void AdsService::raise_closed(Ad& ad) {
  trace_event(ad, "closed");
  if (auto* i = dynamic_cast<InterstitialAd*>(&ad)) i->on_closed.raise(&ad, {});
  if (auto* r = dynamic_cast<RewardedAd*>(&ad)) r->on_closed.raise(&ad, {});
}

void AdsService::raise_failed_to_show(RewardedAd& ad, const std::string& message) {
  trace_event(ad, "failed_to_show");
  ad.on_failed_to_show.raise(&ad, ShowError{message});
}

void AdsService::raise_user_earned_reward(RewardedAd& ad, const Reward& reward) {
  trace_event(ad, "user_earned_reward");
  ad.on_user_earned_reward.raise(&ad, reward);
}

AdsService& service() {
  static NoAds none;
  return slot() ? *slot() : none;
}

// Ads keep a plain pointer to the service that created them, so the caller must keep the returned
// service alive while its ads are in use. Installing an empty pointer brings back the default.
std::unique_ptr<AdsService> install(std::unique_ptr<AdsService> s) {
  auto previous = std::move(slot());
  slot() = std::move(s);
  return previous;
}

}  // namespace recess::ads
