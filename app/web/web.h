// The browser front end: the game in a page, on a WebGL2 canvas, with touch, mouse and keys from
// the page, sound through Web Audio, and the data folder in browser storage. It drives the same
// frame loop as the window and headless runs, once per animation frame: with real time, or with
// `speed` frames stepped per animation frame at frame / fps game time (the bots' fast ring).
// No threads anywhere (a page needs cross-origin isolation for them).
// Depends on emscripten's html5.h, WebGL2 and Web Audio; the engine never sees them.
#pragma once

#include "app/run/options.h"
#include "app/run/script.h"
#include "app/run/trace_writer.h"


namespace recess::web {

// Starts the page's frame loop on the scene the SceneManager holds; never returns (the browser
// calls the loop from then on). With --loads or --seconds the loop stops there, leaving the last
// frame on the canvas, and prints the bots' summary as headless does.
// `trace` must live as long as the page.
[[noreturn]] void run(const app::Options& options, const app::ParsedScript& script, app::TraceWriter* trace);

}  // namespace recess::web
