// The window platform: an SDL2 window with an OpenGL 3.3 core context (the GL calls stay inside
// the OpenGL ES 3.0 subset). It gives the run (app/run) the monotonic clock, SDL's events and the
// process's CPU time, and shows each frame: the active scene drawn, its sounds played, the
// screenshot written, frames paced to the quality level's rate.
// Depends on SDL2, SDL2_ttf, libepoxy, fontconfig and stb_image_write; the engine never sees them.
// Limits: one window, one scene at a time (the SceneManager's active one).
#pragma once

#include "app/run/run.h"

namespace recess::app {

// Opens the window (--width x --height) on the scene the SceneManager holds and plays `run` until
// it ends, Esc is pressed or the window is closed; F11 toggles full screen, F12 writes
// recess-N.png. Losing focus pauses the game. Timed frames (--bench-frames) run with vsync off.
// Returns the run's exit status, or: kNoDisplayStatus, after one line in the log, when no display
// can show the window (SDL would otherwise fall back to drawing off screen, an invisible game that
// never ends), and also when the display goes away under the window; kNoDrawingStatus when a
// display is there but cannot draw the game (no OpenGL 3.3 core context); kOutputFailedStatus
// when the --screenshot asked for could not be written.
inline constexpr int kOutputFailedStatus = 1;
inline constexpr int kNoDisplayStatus = 3;
inline constexpr int kNoDrawingStatus = 4;
int run_desktop(Run& run);
// Whether a window can be opened at all (a display server is reachable and would show it).
bool display_available();

}  // namespace recess::app
