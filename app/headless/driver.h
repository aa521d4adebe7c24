// The headless driver: runs the frame loop with a fixed frame time of 1/fps on a virtual
// 1080 x 1920 screen, feeding it the input script (and the bots with --autoplay), for
// --seconds of driver time, until the script's quit, or until --loads scene loads. With
// --autoplay it ends with the ring summary, one line per mini-game. SIGTERM, SIGINT or SIGHUP
// end the run the same way, with the status 128 + the signal; a trace write that fails ends it
// with status 1.
#pragma once

#include "app/run/options.h"
#include "app/run/script.h"
#include "app/run/trace_writer.h"
#include "engine/core/random.h"

#include <cstdint>

namespace recess::app {

// The driver's clock at each frame: frame / fps, or with jitter j a sum of frame times each drawn
// uniformly from [(1 - j) / fps, (1 + j) / fps] by a generator seeded with `seed`. Frames are
// asked for in order.
class FrameTimes {
 public:
  FrameTimes(double fps, double jitter, std::int32_t seed);
  double at(std::uint64_t frame);

 private:
  double fps_;
  double jitter_;
  Xorshift128 rng_;
  std::uint64_t next_ = 0;
  double sum_ = 0;
};

int run_headless(const Options& options, const ParsedScript& script, TraceWriter& trace);

}  // namespace recess::app
