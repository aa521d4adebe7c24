// The run: one play of the game from its first frame to its last, the same on every platform.
// It owns the frame loop, the options, the input script and the bots' feed, the trace and its
// clock, the stop rules, the dumps, the screenshot due, the --bench-frames figures and the ring
// summary. A platform (platform.h) calls frame() once per frame it shows, until it returns false,
// then finish() for the exit status.
//
// Each frame(): the platform's clock is read once; then, for each game frame (one, or --speed N):
//   1. the run time `now`: the fixed step's (frame / fps, or jittered) or the platform's clock;
//   2. the platform's input (and its quit or focus change);
//   3. the stop rules, before anything runs: a stop signal (status 128 + its number), a trace
//      that failed to write (status 1), the platform's quit, --seconds reached, --loads done;
//   4. the trace's clock set to (now, frame); the script's events due and the bots' gestures
//      added to the input (a script's focus-lost or focus-gained pauses or resumes the game);
//      the frame loop's frame through the driver hooks;
//   5. the ring summary told of the scene; the platform's stepped() (a platform whose output
//      fails ends the run with the status 1); a script `dump` writes the scene's
//      state; a script `quit` ends the run after this frame.
// Then, when a game frame ran, present() with the screenshot if it is due (a run without
// --seconds or --bench-frames ends once it is taken); the first frame shown is reported; a
// timed frame is counted, and the run ends after --bench-frames of them.
// finish() closes the summary and the platform's output (close()); with --autoplay it writes one
// "summary" trace line per mini-game and one readable line on standard output (unless the trace
// is there), then the --bench-frames line.
#pragma once

#include "app/run/bench_figures.h"
#include "app/run/frame_times.h"
#include "app/run/input_feeder.h"
#include "app/run/options.h"
#include "app/run/platform.h"
#include "app/run/ring_summary.h"
#include "app/run/script.h"
#include "app/run/trace_writer.h"
#include "engine/loop/frame_loop.h"

#include <cstdint>
#include <memory>

namespace recess::app {

class Run {
 public:
  // Starts on the scene the SceneManager holds. `trace` may write nothing (an empty path).
  Run(Options options, ParsedScript script, std::unique_ptr<TraceWriter> trace);
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // One frame shown by `platform`; false once the run is over (then call finish()).
  bool frame(Platform& platform);
  // The run's end: the summary, the --bench-frames line. Returns the exit status.
  int finish(Platform& platform);

  const Options& options() const { return options_; }
  bool benchmarking() const { return options_.bench_frames > 0; }
  bool paused() const { return loop_.paused(); }
  // The run time of the latest game frame: the last that ran, or the one the run stopped before.
  double now() const { return now_; }
  FrameLoop& loop() { return loop_; }
  TraceWriter& trace() { return *trace_; }

 private:
  void start(Platform& platform);
  // Why the run stops before the game frame at `now` runs (and its status), or false.
  bool stops_before(double now, bool platform_quit);
  bool screenshot_due();

  Options options_;
  ParsedScript script_;
  std::unique_ptr<TraceWriter> trace_;
  InputFeeder feeder_;
  FrameLoop loop_;
  FrameTimes times_;
  RingSummary summary_;
  BenchFigures bench_;
  std::uint64_t start_loads_ = 0;
  std::uint64_t frame_ = 0;  // game frames run
  std::uint64_t shown_ = 0;  // frames presented
  double now_ = 0;
  bool started_ = false;
  bool over_ = false;
  bool finished_ = false;
  bool screenshot_taken_ = false;
  int status_ = 0;
};

}  // namespace recess::app
