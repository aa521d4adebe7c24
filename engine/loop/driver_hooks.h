// Driver hooks: systems the frame loop does not know (the ads overlay) but that need the
// driver's clock, which keeps running while the game is paused, and may pause the running loop
// or take its input. Every frame of every platform (headless, the window, the page) runs through
// run_frame, so such a system reaches whichever loop is running without knowing the platform.
// A documented singleton: the list of installed hooks. Main thread only.
#pragma once

#include "engine/input/input.h"
#include "engine/loop/frame_loop.h"

namespace recess {

class DriverHook {
 public:
  virtual ~DriverHook() = default;
  // Runs before the loop's frame; `driver_now` is the driver's clock (frame / fps headless).
  virtual void before_frame(FrameLoop& loop, double driver_now) = 0;
};

namespace driver_hooks {
void add(DriverHook* hook);
void remove(DriverHook* hook);
// The driver's clock as of the frame being run (0 before the first).
double driver_now();
// Runs the hooks in the order they were added, then the loop's frame.
void run_frame(FrameLoop& loop, double now, const InputSnapshot& input);
}  // namespace driver_hooks

}  // namespace recess
