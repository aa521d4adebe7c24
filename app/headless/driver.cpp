/*
 * Plays the game without a window, one loop turn per frame. Each turn takes its time from
 * FrameTimes, tests the reasons to stop, gathers input from the script and the bots, runs the
 * frame, and then lets the ring summary and the optional sound recording catch up. The scene
 * manager is shared with the rest of the program, and a scene is expected to be loaded already.
 * The exit status is gathered on the way, and a failed trace overrides it at the end.
 */
#include "app/headless/driver.h"

#include "app/audio/mix_recorder.h"
#include "app/run/input_feeder.h"
#include "app/run/ring_summary.h"
#include "app/run/signals.h"
#include "app/run/trace_writer.h"
#include "engine/core/excerpt.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/loop/driver_hooks.h"
#include "engine/loop/frame_loop.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace recess::app {

// The seed is altered so that this generator does not start from the same value as the game's,
// which main.cpp gives the plain seed.
FrameTimes::FrameTimes(double fps, double jitter, std::int32_t seed)
    : fps_(fps), jitter_(jitter), rng_(seed ^ 0x5f3759df) {}

double FrameTimes::at(std::uint64_t frame) {
  if (jitter_ <= 0) return static_cast<double>(frame) / fps_;
  // `next_` is the first frame not yet summed. Frame 0 adds nothing, so the clock starts at 0.
  // Asking for the same frame again draws nothing and returns the same sum; an earlier frame would
  // get the latest sum. At 50 fps with jitter 0.5, a step lies between 0.01 and 0.03 s.
  while (next_ <= frame) {
    if (next_ > 0) {
      const double u = static_cast<double>(rng_.range(-1.0f, 1.0f));
      sum_ += (1.0 + jitter_ * u) / fps_;
    }
    ++next_;
  }
  return sum_;
}

int run_headless(const Options& options, const ParsedScript& script, TraceWriter& trace) {
  SceneManager& scenes = SceneManager::get();
  FrameLoop loop;
  const double fps = options.fps;
  InputFeeder feeder(script, options.autoplay);
  // Scenes loaded before the run do not count towards --loads.
  const std::uint64_t start_loads = scenes.loads();
  std::vector<std::string> build_list;
  for (int i = 0; i < scenes.build_count(); ++i) build_list.push_back(scenes.build_name(i));
  RingSummary summary(build_list);
  summary.observe(scenes.loads(), scenes.active_name(), 0);

  // Uneven frames draw from a generator of their own, so the game's draws stay what they would
  // be; with no jitter the time is frame / fps exactly, never a running sum.
  FrameTimes times(fps, options.frame_jitter, options.seed.value_or(0));
  std::optional<audio::MixRecorder> mix;
  if (!options.mix_file.empty()) {
    mix.emplace(options.mix_file);
    if (!mix->ok()) {
      std::fprintf(stderr, "recess: --mix: couldn't write %s\n", quoted_path(options.mix_file).c_str());
      return 2;
    }
  }
  double now = 0;
  int status = 0;
  for (std::uint64_t frame = 0;; ++frame) {
    now = times.at(frame);
    if (const int s = signals::stop_signal()) {
      char at[32];
      std::snprintf(at, sizeof at, "%.3f", now);
      log::warning(std::string("stopped by ") + signals::name(s) + " at " + at + " s");
      status = 128 + s;
      break;
    }
    if (trace.failed()) {
      status = 1;
      break;
    }
    // The margin absorbs rounding, so a time just short of the limit does not buy an extra frame.
    // At 60 fps, 2 seconds are frames 0 to 119.
    if (options.seconds > 0 && now >= options.seconds - 1e-9) break;
    if (options.loads > 0 && scenes.loads() - start_loads >= options.loads) break;
    trace.set_clock(now, frame);

    InputSnapshot in;
    const InputFeeder::Requests asked = feeder.feed(now, in);
    if (asked.focus) loop.set_paused(FrameLoop::kFocus, !*asked.focus);

    // Through the hooks, so the ads service sees the driver's time, which runs on under an ad.
    driver_hooks::run_frame(loop, now, in);
    summary.observe(scenes.loads(), scenes.active_name(), now);
    // The sound is recorded up to the start of the next frame. Asking for that time early is
    // harmless, since the next turn gets the same value without a new draw.
    if (mix && !mix->follow(scenes.active(), times.at(frame + 1))) {
      log::error("--mix: couldn't write " + quoted_path(options.mix_file));
      status = 1;
      break;
    }
    // The dump comes before the quit test, so a script that asks for both in one frame gets its
    // dump.
    if (asked.dump && scenes.active()) trace.dump_state(*scenes.active());
    if (asked.quit) break;
  }
  summary.finish(now);
  // finish() is called even after a failure, but its error counts only while the status is 0: a
  // failure already logged is not logged twice, and a signal's status is kept.
  if (mix && !mix->finish() && status == 0) {
    log::error("--mix: couldn't write " + quoted_path(options.mix_file));
    status = 1;
  }
  if (options.autoplay) {
    for (const auto& l : summary.lines()) {
      trace.write("summary", {{"game", l.game}, {"played", l.played}, {"won", l.won}, {"lost", l.lost},
                              {"seconds", std::round(l.seconds * 1000.0) / 1000.0}});
      // A trace on standard output keeps it JSON lines only.
      if (options.trace_file != "-") std::printf("%s\n", RingSummary::format(l).c_str());
    }
    std::fflush(stdout);
  }
  // Tested again because the summary lines above may be what failed.
  if (trace.failed()) return 1;
  return status;
}

}  // namespace recess::app
