// Turns SDL events into the engine's per-frame InputSnapshot: the left mouse button and the
// first touch are the one primary pointer, in drawable pixels with the origin bottom-left; keys
// arrive as upper-case ASCII. SDL also turns touches into mouse events: those are dropped, so a
// touch never counts twice.
// A press and its release never share a frame: a release that comes in the frame of its press
// waits for the next one, as the headless "tap" does, so every press is seen held once.
// Depends on SDL2's event structs only (no window needed), which keeps it testable.
#pragma once

#include "engine/input/pointer_queue.h"
#include "engine/input/input.h"

#include <SDL.h>

namespace recess::desktop {

class PointerInput {
 public:
  // window: the window's size in screen coordinates; drawable: its size in pixels.
  void handle(const SDL_Event& e, Vec2 window, Vec2 drawable);
  // The snapshot for this frame; starts the next one.
  InputSnapshot take() { return queue_.take(); }
  bool held() const { return queue_.held(); }

 private:
  PointerQueue queue_;
  bool touch_active_ = false;
  SDL_FingerID finger_ = 0;
  SDL_TouchID touch_device_ = 0;
};

}  // namespace recess::desktop
