// The platform-free half of a windowed frame; see client.h.
#include "app/client/client.h"

#include "engine/core/excerpt.h"
#include "engine/core/log.h"
#include "engine/loop/driver_hooks.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/rendering_settings.h"
#include "engine/services/settings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace recess::app {

GameClient::GameClient(const Options& options, const ParsedScript& script, TraceWriter* trace)
    : options_(options), feeder_(script, options.autoplay), trace_(trace) {
  // With no file named, the screenshot counts as already taken, so screenshot_due() stays false
  // for the whole run.
  screenshot_done_ = options.screenshot_file.empty();
  if (benchmarking()) {
    // Room for the whole benchmark up front, so that the lists do not reallocate between measured
    // frames.
    frame_ms_.reserve(static_cast<std::size_t>(options.bench_frames));
    frame_cpu_ms_.reserve(static_cast<std::size_t>(options.bench_frames));
  }
}

void GameClient::start() {
  if (const std::string q = settings::get("render.quality"); !q.empty()) {
    if (const auto level = rendering::parse_quality_level(q)) {
      rendering::set_quality_level(*level);
    } else {
      log::error("render.quality " + quoted_excerpt(q) +
                 " is not a level 0 to 5 or a preset name (Very Low, Low, Medium, High, Very High, "
                 "Ultra); using the default");
    }
  }
  loop_.reset(0);
}

Scene* GameClient::step(double clock, InputSnapshot in) {
  // With --fixed-step, game time advances 1/fps a frame whatever the drawing costs, as headless.
  now_ = options_.fixed_step ? static_cast<double>(frame_index_) / options_.fps : clock;
  // Counted up only after now_ is set, so the first fixed-step frame is at time 0 and at 60 fps
  // the next at 1/60 s. From here on the index is one ahead, which is why the trace gets it less
  // one.
  ++frame_index_;
  if (trace_) trace_->set_clock(now_, frame_index_ - 1);
  const InputFeeder::Requests asked = feeder_.feed(now_, in);
  // An absent focus request leaves the pause as it is; a present one pauses the loop on lost focus
  // and lifts that pause when focus returns.
  if (asked.focus) loop_.set_paused(FrameLoop::kFocus, !*asked.focus);
  // Through the hooks, so the ads overlay can pause the loop and take its input.
  driver_hooks::run_frame(loop_, now_, in);
  // Done after the frame has run, so the dump shows its result; the active scene is looked up
  // afresh and may be null.
  if (asked.dump && trace_ && SceneManager::get().active())
    trace_->dump_state(*SceneManager::get().active());
  if (asked.quit) quit_ = true;
  // A trace that can no longer be written ends the run, as headless (main makes the status 1).
  if (trace_ && trace_->failed()) quit_ = true;
  return SceneManager::get().active();
}

render::RenderPlan GameClient::render_plan() const { return render::render_plan(rendering::quality()); }

bool GameClient::screenshot_due(double clock) {
  const double shot_clock = options_.fixed_step ? now_ : clock;
  // A negative time turns the screenshot off. Otherwise it falls due on the first frame at or past
  // that time: with a fixed step at 60 fps, 0.5 s is the frame with index 30.
  if (screenshot_done_ || options_.screenshot_at < 0 || shot_clock < options_.screenshot_at) return false;
  screenshot_done_ = true;
  // With neither a run length nor a benchmark to end the run, the screenshot does.
  if (options_.seconds <= 0 && !benchmarking()) quit_ = true;
  return true;
}

void GameClient::frame_shown(double clock, double frame_ms, double cpu_ms) {
  // step() has already counted this frame, so 1 means the first. started_ns has to be a
  // steady_clock reading too, or the difference means nothing.
  if (frame_index_ == 1 && options_.started_ns > 0) {
    const auto now_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    log::info("first frame shown " + std::to_string((now_ns - options_.started_ns) / 1000000) +
              " ms after start");
  }
  if (benchmarking()) {
    frame_ms_.push_back(frame_ms);
    frame_cpu_ms_.push_back(cpu_ms);
    if (static_cast<int>(frame_ms_.size()) >= options_.bench_frames) quit_ = true;
  }
  const double run_clock = options_.fixed_step ? now_ : clock;
  if (options_.seconds > 0 && run_clock >= options_.seconds) quit_ = true;
}

std::string GameClient::bench_report(int w, int h, const std::string& renderer) const {
  if (!benchmarking()) return {};
  char line[512];
  // snprintf cuts the report to 511 characters, so a very long renderer name costs the end of the
  // line, not memory past the buffer.
  std::snprintf(line, sizeof line,
                "bench: %zu frames at %d x %d (%s): median %.2f ms, p99 %.2f ms; cpu, all threads: "
                "median %.2f ms\n",
                frame_ms_.size(), w, h, renderer.c_str(), percentile(frame_ms_, 0.5),
                percentile(frame_ms_, 0.99), percentile(frame_cpu_ms_, 0.5));
  return line;
}

// Takes its own copy because it sorts, and picks the nearest measured value without interpolating.
// Four values at p = 0.5 give 0.5 * 3 + 0.5 = 2, the upper of the middle two; at p = 1 the sum is
// 3.5 and the clamp brings it back to 3, the last index.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(std::clamp(p * static_cast<double>(v.size() - 1) + 0.5, 0.0,
                                                     static_cast<double>(v.size() - 1)));
  return v[i];
}

}  // namespace recess::app
