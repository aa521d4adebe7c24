// The game client every windowed platform drives: the shared frame loop fed with the platform's
// input snapshot, the input script and the bots; the quality level asked for by setting; when to
// take the --screenshot; --seconds; the --bench-frames figures; the first-frame report.
// Platform-free (no SDL, no browser API): the platform owns the window, the clock, the event
// pump, the audio device and the GL context, and calls these in its frame.
#pragma once

#include "app/run/input_feeder.h"
#include "app/run/options.h"
#include "app/run/script.h"
#include "app/run/trace_writer.h"
#include "app/render/quality.h"

#include "engine/loop/frame_loop.h"

#include <cstdint>
#include <string>
#include <vector>

namespace recess::app {

class GameClient {
 public:
  GameClient(const Options& options, const ParsedScript& script, TraceWriter* trace);

  // Applies the "render.quality" setting (RECESS_RENDER_QUALITY, an index or a preset name):
  // a packager's or benchmark's pick of the starting level, before the game's.
  void start();
  // One frame of the game at platform time `clock` (seconds since start; with --fixed-step the
  // frame count over fps is used instead). Returns the active scene to draw.
  Scene* step(double clock, InputSnapshot in);
  // The game time of the frame just stepped.
  double now() const { return now_; }
  bool paused() const { return loop_.paused(); }
  FrameLoop& loop() { return loop_; }
  // The render plan of the current quality level.
  render::RenderPlan render_plan() const;
  bool benchmarking() const { return options_.bench_frames > 0; }

  // Whether the --screenshot is due after this frame's drawing (then it counts as taken; a run
  // without --seconds ends after it). `clock` as for step().
  bool screenshot_due(double clock);
  const std::string& screenshot_file() const { return options_.screenshot_file; }
  // The platform shows the frame: the first one is reported, bench frames are counted, the
  // --seconds limit is checked. frame_ms / cpu_ms: the frame's wall and process CPU time.
  void frame_shown(double clock, double frame_ms, double cpu_ms);
  // The --bench-frames summary line (empty when not benchmarking).
  std::string bench_report(int w, int h, const std::string& renderer) const;

  bool quit() const { return quit_; }
  void request_quit() { quit_ = true; }

 private:
  const Options& options_;
  InputFeeder feeder_;
  TraceWriter* trace_;
  FrameLoop loop_;
  std::uint64_t frame_index_ = 0;
  double now_ = 0;
  bool quit_ = false;
  bool screenshot_done_ = false;
  std::vector<double> frame_ms_, frame_cpu_ms_;
};

// Nearest-rank percentile p (0..1) of the values; 0 for none.
double percentile(std::vector<double> v, double p);

}  // namespace recess::app
