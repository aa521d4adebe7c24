// What a platform supplies to the run: one fixed list, filled by the headless driver
// (app/headless), the window (app/desktop) and the page (app/web). The run calls it in this order
// each frame (see run.h): clock() and cost_clock(), then per game frame input() and stepped(),
// then present() and, for a timed frame, wait_until_shown(); close() once the run is over. A
// platform keeps nothing of the game's rules: when to stop, what the script does, what the trace
// says are the run's.
#pragma once

#include "engine/input/input.h"

#include <optional>
#include <string>

namespace recess {
class Scene;
}  // namespace recess

namespace recess::app {

// What a platform hands the run before a game frame: its input, and what its user asked of the
// game since the last one.
struct PlatformInput {
  InputSnapshot snapshot;
  bool quit = false;            // the window was closed, Esc was pressed
  std::optional<bool> focused;  // focus was lost (false) or came back (true); the last change wins
  std::optional<bool> display;  // what the platform draws on was lost (false) or is back (true)
};

// What the run hands a platform to show.
struct Presentation {
  Scene* scene = nullptr;               // the active scene, after the frame's game frames
  bool paused = false;                  // the game stands still (the sound stops with it)
  const std::string* screenshot = nullptr;  // a --screenshot due: write this file once drawn
};

class Platform {
 public:
  virtual ~Platform() = default;
  // Whether frames are drawn: a run that draws nothing takes no quality setting and shows no
  // first frame.
  virtual bool draws() const = 0;
  // Seconds on the platform's own monotonic clock since it opened (the window's counter, the
  // page's animation frames). Game time follows it unless the run has a fixed step.
  virtual double clock() = 0;
  // Seconds on the clock that says what a frame costs the platform's own process: the window's
  // process CPU time (the rasterizer's threads included); the page's wall clock before it waits
  // for its pixels. By default the clock itself.
  virtual double cost_clock() { return clock(); }
  // The input since the last game frame.
  virtual PlatformInput input() = 0;
  // After each game frame (several per shown frame at --speed): the sound follows the scene, as
  // far as `until`, the run time the frame lasts to (the next frame's, with a fixed step). False
  // when the platform's own output can no longer be written: the run ends with the status 1.
  virtual bool stepped(Scene* scene, double until) {
    (void)scene;
    (void)until;
    return true;
  }
  // Shows the frame: draw, write the screenshot if one is due, put it on screen.
  virtual void present(const Presentation& frame) { (void)frame; }
  // A timed frame (--bench-frames) waits here until its pixels are there, where another process
  // draws them (the browser's).
  virtual void wait_until_shown() {}
  // The run is over: the platform finishes its own output. False when that fails (status 1).
  virtual bool close() { return true; }
  // The renderer's name, for the --bench-frames line.
  virtual std::string renderer() const { return {}; }
};

}  // namespace recess::app
