/*
 * Plays the part of an ad network with a queue of timed jobs and a panel in the active scene. Load
 * and show requests become jobs with a due time. before_frame() sets the clock, lets the due jobs
 * run on the worker thread or in place, then advances the panel, the pause and the input filter.
 * The mutex guards the jobs, the clock and the round counters; the panel's state belongs to the
 * main thread.
 */
#include "engine/services/ads_simulated.h"

#include "engine/core/excerpt.h"
#include "engine/core/number_text.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/ads_overlay.h"

#include <algorithm>
#include <cmath>

namespace recess::ads {

namespace {

// Lets a job run in the frame that reaches its time even when rounding leaves the clock a hair
// short.
constexpr double kEpsilon = 1e-9;

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool number(std::string_view text, double& out) { return parse_double(text, out) && std::isfinite(out); }

}  // namespace

// Takes one word per turn and gives up at the first bad one, so the caller gets a whole
// configuration or none. Empty words are skipped, a repeated key keeps its last value, and an
// empty spec gives the defaults.
std::optional<SimulatedConfig> SimulatedConfig::parse(std::string_view spec, std::string* error) {
  SimulatedConfig c;
  auto bad = [&](const std::string& why) -> std::optional<SimulatedConfig> {
    if (error) *error = why;
    return std::nullopt;
  };
  while (!spec.empty()) {
    const auto comma = spec.find(',');
    const std::string_view word = trim(spec.substr(0, comma));
    // The last word has no comma after it; npos + 1 would wrap to 0 and read the same word for
    // ever.
    spec = comma == std::string_view::npos ? std::string_view{} : spec.substr(comma + 1);
    if (word.empty()) continue;
    const auto eq = word.find('=');
    const std::string_view key = word.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : word.substr(eq + 1);
    double v = 0;
    if (key == "off" && eq == std::string_view::npos) {
      c.off = true;
    } else if (key == "fail" && eq == std::string_view::npos) {
      c.fail = true;
    } else if (key == "fill") {
      if (!number(value, v) || v < 0 || v > 1) return bad("fill must be a share from 0 to 1");
      c.fill = v;
    } else if (key == "delay") {
      if (!number(value, v) || v < 0 || v > 3600) return bad("delay must be seconds from 0 to 3600");
      c.delay = v;
    } else if (key == "seed") {
      // The range is tested before the cast, which is undefined for values that don't fit. The
      // round trip then refuses fractions: 2.5 becomes 2 and no longer matches.
      if (!number(value, v) || v < 0 || v > 4294967295.0 || v != static_cast<double>(static_cast<std::uint32_t>(v)))
        return bad("seed must be a whole number from 0 to 4294967295");
      c.seed = static_cast<std::uint32_t>(v);
    } else {
      return bad("unknown word " + quoted_excerpt(word) + " (use off, fill=F, delay=S, fail, seed=N)");
    }
  }
  return c;
}

SimulatedAds::SimulatedAds(SimulatedConfig config)
    : config_(config), fill_draws_(config.seed) {
  if (config_.own_thread) thread_ = std::thread([this] { worker(); });
  driver_hooks::add(this);
}

SimulatedAds::~SimulatedAds() {
  // The hook goes first, because a frame that began a round after the worker had quit would wait
  // for ever. Jobs still queued are dropped.
  driver_hooks::remove(this);
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SimulatedAds::post(double due, std::function<void()> run) {
  std::lock_guard lock(mutex_);
  jobs_.push_back(Job{due, next_order_++, std::move(run)});
}

void SimulatedAds::request_load(const std::shared_ptr<Ad>& ad) {
  if (config_.off) return;
  // The job holds a shared pointer, so the ad lives until its outcome is raised. Asked for at 10 s
  // with a delay of 1.5, it runs in the first frame at or past 11.5 s.
  post(driver_hooks::driver_now() + config_.delay, [this, ad] {
    if (config_.fail) {
      raise_failed_to_load(*ad, "Network error: no ad could be fetched");
      return;
    }
    // Drawn on the service's thread in request order, so a seed replays the same fills.
    const double draw = std::uniform_real_distribution<double>(0, 1)(fill_draws_);
    if (config_.fill < 1 && draw >= config_.fill)
      raise_failed_to_load(*ad, "No fill: no ad was available for this unit");
    else
      raise_loaded(*ad);
  });
}

void SimulatedAds::request_show(const std::shared_ptr<Ad>& ad) {
  const double now = driver_hooks::driver_now();
  auto* rewarded = dynamic_cast<RewardedAd*>(ad.get());
  Scene* scene = SceneManager::get().active();
  // A refused interstitial gets no event at all; a refused rewarded ad reports the first reason
  // that applies.
  if (!ad->is_loaded() || showing() || !scene) {
    if (rewarded) {
      const std::string why = !ad->is_loaded() ? "The ad has not loaded"
                              : showing()      ? "Another ad is on screen"
                                               : "There is no screen to show the ad on";
      post(now, [ad, rewarded, why] { raise_failed_to_show(*rewarded, why); });
    }
    return;
  }
  mark_shown(*ad);
  overlay_ad_ = ad;
  opened_at_ = now;
  rewarded_ = false;
  close_pressed_ = false;
  overlay_ = Ref<AdOverlay>(&AdOverlay::open(*scene, rewarded != nullptr, [this] { close_overlay(); }));
  overlay_->show_remaining(kAdSeconds);
  // Queued rather than raised here, so subscribers hear of it in a later round and from the same
  // place as the other events.
  post(now, [ad] { raise_opening(*ad); });
}

// Does nothing once the ad is over, so a second call can't raise a second closed event. Moving the
// ad out makes showing() false at once, while the job keeps the ad alive.
void SimulatedAds::close_overlay() {
  if (!overlay_ad_) return;
  if (overlay_) overlay_->close();
  overlay_.reset();
  std::shared_ptr<Ad> ad = std::move(overlay_ad_);
  overlay_ad_.reset();
  post(driver_hooks::driver_now(), [ad] { raise_closed(*ad); });
}

void SimulatedAds::tick_overlay(double now) {
  if (!overlay_ad_) return;
  // The scene under the ad went away with its panel: the ad is over.
  if (!overlay_) {
    close_overlay();
    return;
  }
  const double elapsed = now - opened_at_;
  overlay_->show_remaining(kAdSeconds - elapsed);
  const bool watched = elapsed >= kAdSeconds - 1e-6;
  if (watched && !rewarded_) {
    if (auto* r = dynamic_cast<RewardedAd*>(overlay_ad_.get())) {
      std::shared_ptr<Ad> keep = overlay_ad_;
      post(now, [keep, r] { raise_user_earned_reward(*r, Reward{"skip", 1}); });
    }
    // Set for either kind of ad, so this branch runs once per showing. Leaving a rewarded ad after
    // 3 s never gets here and queues the closed event alone.
    rewarded_ = true;
  }
  if (watched && config_.auto_close) close_overlay();
}

void SimulatedAds::before_frame(FrameLoop& loop, double driver_now) {
  {
    std::unique_lock lock(mutex_);
    now_ = driver_now;
    if (config_.own_thread) {
      const std::uint64_t round = ++round_;
      wake_.notify_all();
      // Waiting releases the mutex for the worker and blocks the main thread until the round is
      // finished. A handler that waited for the main thread would therefore hang both.
      done_.wait(lock, [&] { return finished_round_ == round; });
    } else {
      run_due_jobs(lock);
    }
  }
  // Comes after the round, so events queued by the panel are raised in the next frame.
  tick_overlay(driver_now);
  loop.set_paused(FrameLoop::kAd, showing());
  if (showing() && !paused_loop_) {
    loop.set_input_filter(&SimulatedAds::filter, this);
    // Remembers which loop holds the filter, so it is installed once per showing and taken off the
    // same loop.
    paused_loop_ = &loop;
  } else if (!showing() && paused_loop_ == &loop) {
    loop.set_input_filter(nullptr, nullptr);
    paused_loop_ = nullptr;
  }
}

bool SimulatedAds::filter(void* user, const InputSnapshot& input) {
  auto* self = static_cast<SimulatedAds*>(user);
  Scene* scene = SceneManager::get().active();
  // If the panel vanished with its scene, input is still held back until the next tick ends the
  // ad.
  if (!self->overlay_ || !scene) return self->showing();
  Button* close = self->overlay_->close_button();
  const bool over_close = close && ui::button_at(*scene, input.pointer) == close;
  // A click counts when both press and release land on the close button; a press that began
  // elsewhere does nothing.
  if (input.pointer_down) self->close_pressed_ = over_close;
  if (input.pointer_up) {
    const bool fire = self->close_pressed_ && over_close;
    self->close_pressed_ = false;
    if (fire) close->click();
  }
  // Everything else the player does lands on the ad, not on the game under it.
  return true;
}

void SimulatedAds::worker() {
  std::unique_lock lock(mutex_);
  std::uint64_t seen = 0;
  for (;;) {
    // Comparing round numbers means a wake-up sent before this wait began isn't lost, and a
    // spurious one is ignored.
    wake_.wait(lock, [&] { return quit_ || round_ != seen; });
    if (quit_) return;
    seen = round_;
    run_due_jobs(lock);
    finished_round_ = seen;
    done_.notify_all();
  }
}

// Searches afresh after every job, so one posted by a running job with a time already reached
// still runs in this round. Equal times go by posting order: jobs due at 2.0, 1.5 and 2.0 run
// second, first, third.
void SimulatedAds::run_due_jobs(std::unique_lock<std::mutex>& lock) {
  for (;;) {
    auto due = jobs_.end();
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it)
      if (it->due <= now_ + kEpsilon &&
          (due == jobs_.end() || it->due < due->due || (it->due == due->due && it->order < due->order)))
        due = it;
    if (due == jobs_.end()) break;
    std::function<void()> run = std::move(due->run);
    // Taken out of the list before unlocking, since a post() meanwhile may reallocate the vector
    // and invalidate the iterator. Holding the lock during run() would deadlock a job that posts.
    jobs_.erase(due);
    lock.unlock();
    run();
    lock.lock();
  }
}

}  // namespace recess::ads
