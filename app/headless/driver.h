// The headless driver: runs the frame loop with a fixed frame time of 1/fps on a virtual
// 1080 x 1920 screen, feeding it the input script (and the bots with --autoplay), for
// --seconds of driver time, until the script's quit, or until --loads scene loads. With
// --autoplay it ends with the ring summary, one line per mini-game.
#pragma once

#include "app/headless/options.h"
#include "app/headless/script.h"
#include "app/headless/trace_writer.h"

namespace recess::app {

int run_headless(const Options& options, const ParsedScript& script, TraceWriter& trace);

}  // namespace recess::app
