// The simulated ads service: what the desktop and headless runs use in place of an ad network.
// A load fills after a configurable delay (or fails with an error text); showing an ad puts a
// full-screen "Advertisement" panel over the game and pauses it, as an ad taking a phone's screen
// does: scaled and unscaled game time stop and input goes to the panel. The interstitial can be
// closed ("AdClose") after 5 s; the rewarded ad pays its reward when watched for its whole 5 s,
// and closing it earlier pays none. With auto_close the panel closes itself after its 5 s.
//
// Its events are raised on a thread of its own. That thread works in lock-step with the frames:
// before each frame (a driver hook) it is given the driver's time and raises every event due by
// then while the main thread waits, so a run with the same inputs replays the same. Where there
// are no threads (the browser page), `own_thread = false` raises the same events in the same
// order on the main thread, in the same place of the frame, through the same queue.
//
// Spec (--ads): comma-separated words: "off" (nothing ever loads), "fill=F" (share of loads
// that fill, 0..1), "delay=S" (seconds until a load completes), "fail" (every load fails),
// "seed=N" (of the fill draws; the game's own generator is never touched).
#pragma once

#include "engine/loop/driver_hooks.h"
#include "engine/scene/ref.h"
#include "engine/services/ads.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace recess::ads {

class AdOverlay;

struct SimulatedConfig {
  bool off = false;
  double fill = 1;
  double delay = 1.5;
  bool fail = false;
  std::uint32_t seed = 1;
  bool auto_close = false;
  bool own_thread = true;
  // Nothing, and the reason in `error`, for a malformed spec.
  static std::optional<SimulatedConfig> parse(std::string_view spec, std::string* error = nullptr);
};

class SimulatedAds final : public AdsService, public DriverHook {
 public:
  static constexpr double kAdSeconds = 5;

  explicit SimulatedAds(SimulatedConfig config);
  ~SimulatedAds() override;

  void request_load(const std::shared_ptr<Ad>& ad) override;
  void request_show(const std::shared_ptr<Ad>& ad) override;
  void before_frame(FrameLoop& loop, double driver_now) override;

  // The panel's close control was used (main thread).
  void close_overlay();
  bool showing() const { return static_cast<bool>(overlay_ad_); }

 private:
  struct Job {
    double due;
    std::uint64_t order;
    std::function<void()> run;
  };
  void post(double due, std::function<void()> run);
  void worker();
  // Runs every job due by now_, soonest first; `lock` holds mutex_ and is released around each job.
  void run_due_jobs(std::unique_lock<std::mutex>& lock);
  void tick_overlay(double now);
  static bool filter(void* self, const InputSnapshot& input);

  SimulatedConfig config_;
  std::mt19937 fill_draws_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<Job> jobs_;
  std::uint64_t next_order_ = 0;
  double now_ = 0;
  std::uint64_t round_ = 0;
  std::uint64_t finished_round_ = 0;
  bool quit_ = false;
  std::thread thread_;

  // Main thread only: the ad on screen and its panel.
  std::shared_ptr<Ad> overlay_ad_;
  Ref<AdOverlay> overlay_;
  double opened_at_ = 0;
  bool rewarded_ = false;
  bool close_pressed_ = false;
  FrameLoop* paused_loop_ = nullptr;
};

}  // namespace recess::ads
