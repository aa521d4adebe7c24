// One run on any platform; see run.h.
#include "app/run/run.h"

#include "app/run/signals.h"
#include "engine/core/excerpt.h"
#include "engine/core/log.h"
#include "engine/loop/driver_hooks.h"
#include "engine/core/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/rendering_settings.h"
#include "engine/services/settings.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace recess::app {

namespace {

// This order becomes the order of the summary lines.
std::vector<std::string> build_list() {
  SceneManager& scenes = SceneManager::get();
  std::vector<std::string> names;
  for (int i = 0; i < scenes.build_count(); ++i) names.push_back(scenes.build_name(i));
  return names;
}

// A packager's or benchmark's pick of the starting quality level ("render.quality", or
// RECESS_RENDER_QUALITY: an index or a preset name), before the game's own guess.
void apply_quality_setting() {
  const std::string q = settings::get("render.quality");
  if (q.empty()) return;
  if (const auto level = rendering::parse_quality_level(q)) {
    rendering::set_quality_level(*level);
  } else {
    log::error("render.quality " + quoted_excerpt(q) +
               " is not a level 0 to 5 or a preset name (Very Low, Low, Medium, High, Very High, "
               "Ultra); using the default");
  }
}

}  // namespace

// Members initialize in their declared order, so options_ and script_ are filled before the later
// ones read them. feeder_ keeps a reference to script_, which is one reason a Run can't be copied.
// A null trace becomes a writer with an empty path, so trace_ is never null afterwards.
Run::Run(Options options, ParsedScript script, std::unique_ptr<TraceWriter> trace)
    : options_(std::move(options)),
      script_(std::move(script)),
      trace_(trace ? std::move(trace) : std::make_unique<TraceWriter>("")),
      feeder_(script_, options_.autoplay),
      times_(options_.fps, options_.frame_jitter, options_.seed.value_or(0)),
      summary_(build_list()),
      bench_(options_.bench_frames) {
  SceneManager& scenes = SceneManager::get();
  // Loads made before the run don't count towards --loads: starting at 1, --loads 3 stops the run
  // at 4.
  start_loads_ = scenes.loads();
  summary_.observe(scenes.loads(), scenes.active_name(), 0);
}

// Called from the first frame(), so a quality setting is in place before a game frame runs.
void Run::start(Platform& platform) {
  started_ = true;
  if (platform.draws()) apply_quality_setting();
  loop_.reset(0);
}

// The order decides the status: a signal outranks a failed trace, and the remaining rules leave
// status_ as it was. Signal 15, for example, gives 143.
bool Run::stops_before(double now, bool platform_quit) {
  SceneManager& scenes = SceneManager::get();
  if (const int s = signals::stop_signal()) {
    char at[32];
    std::snprintf(at, sizeof at, "%.3f", now);
    log::warning(std::string("stopped by ") + signals::name(s) + " at " + at + " s");
    status_ = 128 + s;
    return true;
  }
  if (trace_->failed()) {
    status_ = 1;
    return true;
  }
  if (platform_quit) return true;
  // At 60 fps, --seconds 10 runs frames 0 to 599 and stops before frame 600; the slack keeps
  // rounding from letting one more through.
  if (options_.seconds > 0 && now >= options_.seconds - 1e-9) return true;
  if (options_.loads > 0 && scenes.loads() - start_loads_ >= options_.loads) return true;
  return false;
}

bool Run::screenshot_due() {
  if (screenshot_taken_ || options_.screenshot_file.empty() || now_ < options_.screenshot_at) return false;
  // Marked when requested, not when written, so a run asks for it once at most.
  screenshot_taken_ = true;
  return true;
}

bool Run::frame(Platform& platform) {
  if (over_) return false;
  if (!started_) start(platform);
  SceneManager& scenes = SceneManager::get();
  const double clock = platform.clock();
  const double cost_start = benchmarking() ? platform.cost_clock() : 0;
  const int steps = options_.speed > 0 ? options_.speed : 1;
  int ran = 0;
  for (int step = 0; step < steps; ++step) {
    // With a fixed step, frame_ counts game frames, so at 60 fps frame 90 is 1.5 s however many
    // are run per frame shown. Without it, the game frames of one shown frame share a single clock
    // reading.
    now_ = options_.fixed_step ? times_.at(frame_) : clock;
    // Read before the stop rules because the platform's quit arrives with its input.
    PlatformInput in = platform.input();
    if (stops_before(now_, in.quit)) {
      over_ = true;
      break;
    }
    if (in.focused) loop_.set_paused(FrameLoop::kFocus, !*in.focused);
    if (in.display) loop_.set_paused(FrameLoop::kDisplay, !*in.display);
    // Set before the feed and the game frame, so what they trace carries this frame's time.
    trace_->set_clock(now_, frame_);
    const InputFeeder::Requests asked = feeder_.feed(now_, in.snapshot);
    // Applied after the platform's own focus change, so the script has the last word within a
    // frame.
    if (asked.focus) loop_.set_paused(FrameLoop::kFocus, !*asked.focus);
    // Through the hooks, so the ads service sees the run's time, which goes on under an ad.
    driver_hooks::run_frame(loop_, now_, in.snapshot);
    ++frame_;
    ++ran;
    summary_.observe(scenes.loads(), scenes.active_name(), now_);
    // frame_ has already advanced, so this is the next frame's time. The next pass asks for the
    // same index again, and at() returns the same sum without drawing another jitter.
    if (!platform.stepped(scenes.active(), options_.fixed_step ? times_.at(frame_) : now_)) {
      status_ = 1;
      over_ = true;
      break;
    }
    // Dump and quit wait until the game frame has run, so the dump shows its result and a quitting
    // frame still plays in full.
    if (asked.dump && scenes.active()) trace_->dump_state(*scenes.active());
    if (asked.quit) {
      over_ = true;
      break;
    }
  }
  // Stopped before a single game frame, so there is nothing new to show. A stop later in a --speed
  // batch still presents what ran.
  if (ran == 0) return false;

  Presentation shown;
  shown.scene = scenes.active();
  shown.paused = loop_.paused();
  if (screenshot_due()) {
    shown.screenshot = &options_.screenshot_file;
    if (options_.seconds <= 0 && !benchmarking()) over_ = true;
  }
  platform.present(shown);
  if (++shown_ == 1 && platform.draws() && options_.started_ns > 0) {
    const auto now_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    log::info("first frame shown " + std::to_string((now_ns - options_.started_ns) / 1000000) +
              " ms after start");
  }
  if (benchmarking()) {
    // Cost is read before the wait, so waiting for pixels counts in the first figure, the elapsed
    // time, but not in the second.
    const double cost_end = platform.cost_clock();
    platform.wait_until_shown();
    bench_.add((platform.clock() - clock) * 1000.0, (cost_end - cost_start) * 1000.0);
    if (bench_.done()) over_ = true;
  }
  return !over_;
}

int Run::finish(Platform& platform) {
  if (finished_) return status_;
  finished_ = true;
  summary_.finish(now_);
  // A failed close doesn't replace an earlier status, such as a signal's.
  if (!platform.close() && status_ == 0) status_ = 1;
  if (options_.autoplay) {
    for (const auto& l : summary_.lines()) {
      trace_->write("summary", {{"game", l.game}, {"played", l.played}, {"won", l.won}, {"lost", l.lost},
                                {"seconds", std::round(l.seconds * 1000.0) / 1000.0}});
      // A trace on standard output keeps it JSON lines only.
      if (options_.trace_file != "-") std::printf("%s\n", RingSummary::format(l).c_str());
    }
    std::fflush(stdout);
  }
  if (!options_.screenshot_file.empty() && !screenshot_taken_)
    log::warning("--screenshot " + quoted_excerpt(options_.screenshot_file) + " was not taken: the run ended first");
  if (benchmarking()) {
    std::fputs(bench_.report(Screen::width(), Screen::height(), platform.renderer()).c_str(), stdout);
    std::fflush(stdout);
  }
  // Checked last because the summary lines written above can fail too; a failed trace overrides
  // any other status.
  if (trace_->failed()) return 1;
  return status_;
}

}  // namespace recess::app
