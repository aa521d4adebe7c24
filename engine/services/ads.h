// Ads: the interface of a mobile advertising service with interstitial, rewarded and banner
// placements. The game creates an ad for its placement's unit identifier, subscribes to its
// events, loads it with an (empty) request, asks whether it has loaded and shows it.
//
// Events are raised on the service's own thread, as real services do: a handler must not touch
// the scene; hand the event to the main thread first (AdEventQueue). Subscribe before load():
// the event lists are read by the service's thread from then on.
//
// Every raised event is also reported to the trace as an `ad` line (placement, event).
// A documented singleton: ads::service() is the installed service; with none installed it is
// one that never fills (no events at all).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace recess::ads {

enum class Placement { Interstitial, Rewarded, Banner };
const char* placement_name(Placement p);

// The unit identifier of a placement: the settings "ads.interstitial_unit", "ads.rewarded_unit"
// and "ads.banner_unit" (settings file or environment), else a test unit of the simulated service.
std::string unit_id(Placement p);

struct AdRequest {};  // no targeting, no extras
struct EventArgs {};
struct LoadError {
  std::string message;
};
struct ShowError {
  std::string message;
};
struct Reward {
  std::string type;
  double amount = 0;
};

template <class Args>
class Event {
 public:
  using Handler = std::function<void(const void* sender, const Args& args)>;
  void subscribe(Handler h) { handlers_.push_back(std::move(h)); }
  void raise(const void* sender, const Args& args) const {
    for (const auto& h : handlers_) h(sender, args);
  }

 private:
  std::vector<Handler> handlers_;
};

class AdsService;

// What the three placements share: a unit, a load and its two outcomes.
class Ad : public std::enable_shared_from_this<Ad> {
 public:
  virtual ~Ad() = default;
  Ad(const Ad&) = delete;
  Ad& operator=(const Ad&) = delete;

  Placement placement() const { return placement_; }
  const std::string& unit() const { return unit_; }
  // True from the loaded event until the ad is shown; safe from any thread.
  bool is_loaded() const { return loaded_.load(); }
  // Events follow on the service's thread.
  void load(const AdRequest& request);

  Event<EventArgs> on_loaded;
  Event<LoadError> on_failed_to_load;

 protected:
  Ad(AdsService& service, Placement placement, std::string unit)
      : service_(&service), placement_(placement), unit_(std::move(unit)) {}
  AdsService* service_;

 private:
  friend class AdsService;
  Placement placement_;
  std::string unit_;
  std::atomic<bool> loaded_{false};
};

class InterstitialAd final : public Ad {
 public:
  InterstitialAd(AdsService& service, std::string unit)
      : Ad(service, Placement::Interstitial, std::move(unit)) {}
  // Puts the ad on screen if it has loaded; an ad is shown once.
  void show();

  Event<EventArgs> on_opening;
  Event<EventArgs> on_closed;
};

class RewardedAd final : public Ad {
 public:
  RewardedAd(AdsService& service, std::string unit)
      : Ad(service, Placement::Rewarded, std::move(unit)) {}
  // Puts the ad on screen; one that has not loaded fails to show.
  void show();

  Event<EventArgs> on_opening;
  Event<ShowError> on_failed_to_show;
  Event<Reward> on_user_earned_reward;
  Event<EventArgs> on_closed;
};

enum class AdSize { SmartBanner };  // full screen width, height chosen by the service
enum class AdPosition { Top, Bottom };

class BannerView final : public Ad {
 public:
  BannerView(AdsService& service, std::string unit, AdSize size, AdPosition position)
      : Ad(service, Placement::Banner, std::move(unit)), size(size), position(position) {}
  const AdSize size;
  const AdPosition position;
};

class AdsService {
 public:
  virtual ~AdsService() = default;

  std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit);
  std::shared_ptr<RewardedAd> create_rewarded(const std::string& unit);
  std::shared_ptr<BannerView> create_banner(const std::string& unit, AdSize size,
                                            AdPosition position);

  // Main thread: what Ad::load and show() ask of the service.
  virtual void request_load(const std::shared_ptr<Ad>& ad) = 0;
  virtual void request_show(const std::shared_ptr<Ad>& ad) = 0;

 protected:
  // Service side, on its own thread: each marks the ad's state, writes the trace line and runs
  // the ad's subscribers.
  static void raise_loaded(Ad& ad);
  static void raise_failed_to_load(Ad& ad, const std::string& message);
  static void raise_opening(Ad& ad);
  static void raise_closed(Ad& ad);
  static void raise_failed_to_show(RewardedAd& ad, const std::string& message);
  static void raise_user_earned_reward(RewardedAd& ad, const Reward& reward);
  static void mark_shown(Ad& ad) { ad.loaded_ = false; }
};

AdsService& service();
// Installs a service; returns the one it replaces (empty when that was the default).
std::unique_ptr<AdsService> install(std::unique_ptr<AdsService> service);

}  // namespace recess::ads
