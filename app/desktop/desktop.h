// The desktop front end: an SDL2 window with an OpenGL 3.3 core context (the GL calls stay inside
// the OpenGL ES 3.0 subset), driving the shared frame loop with real time and SDL input, drawing
// the active scene, playing its sounds, and writing screenshots and frame-time figures.
// Depends on SDL2, SDL2_ttf, libepoxy, fontconfig and stb_image_write; the engine never sees them.
// Limits: one window, one scene at a time (the SceneManager's active one).
#pragma once

#include "app/run/options.h"
#include "app/run/script.h"
#include "app/run/trace_writer.h"

namespace recess::app {

// Opens the window on the scene the SceneManager holds and runs until Esc, the window is
// closed, or options.seconds have passed. A --screenshot without --seconds ends the run once
// the picture is written; --bench-frames N ends after N frames (vsync off) and prints the
// median and 99th-percentile frame times. The "render.quality" setting (RECESS_RENDER_QUALITY,
// an index or a preset name) picks the starting quality level. The input script and --autoplay
// play in the window as headless (with --fixed-step, game time advances 1/fps per frame, so a
// screenshot at a time shows the same moment as a headless dump). Returns the exit status:
// kNoDisplayStatus, after one line in the log, when no display can show the window (SDL would
// otherwise fall back to drawing off screen, an invisible game that never ends).
// kNoDisplayStatus also when the display goes away under the window; kNoDrawingStatus when a
// display is there but cannot draw the game (no OpenGL 3.3 core context); kOutputFailedStatus
// when the --screenshot asked for could not be written.
inline constexpr int kOutputFailedStatus = 1;
inline constexpr int kNoDisplayStatus = 3;
inline constexpr int kNoDrawingStatus = 4;
int run_desktop(const Options& options, const ParsedScript& script = {}, TraceWriter* trace = nullptr);
// Whether a window can be opened at all (a display server is reachable and would show it).
bool display_available();

}  // namespace recess::app
