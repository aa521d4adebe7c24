// The browser's touches, mouse and keys as the engine's per-frame InputSnapshot: the first touch
// (by its identifier) or the left mouse button is the one primary pointer, in drawing-buffer
// pixels with the origin bottom-left; keys arrive as upper-case ASCII. While a touch holds the
// pointer the mouse is ignored, so a touch the browser also reports as a mouse never counts twice.
// A press and its release never share a frame: a release that comes in the frame of its press
// waits for the next one, as in the window and headless, so every press is seen held once.
// Positions come in CSS pixels of the canvas; no browser interface here, so it is tested natively.
#pragma once

#include "engine/input/pointer_queue.h"
#include "engine/input/input.h"

namespace recess::web {

class BrowserPointer {
 public:
  // The canvas's size in CSS pixels and in drawing pixels, for the events that follow.
  void set_canvas(Vec2 css_size, Vec2 pixel_size);

  void touch_start(long id, Vec2 css);
  void touch_move(long id, Vec2 css);
  // A lift or a cancel (the browser took the touch, for a system gesture).
  void touch_end(long id, Vec2 css);
  void mouse_down(int button, Vec2 css);
  void mouse_move(Vec2 css);
  void mouse_up(int button, Vec2 css);
  // A key by its DOM `key` text ("a", "A", "7", " "); others are ignored.
  void key_down(const char* key, bool repeat);
  // Focus lost or the page hidden: a held pointer is let go (its release may never come).
  void release_all();

  // The snapshot for this frame; starts the next one.
  InputSnapshot take() { return queue_.take(); }
  bool held() const { return queue_.held(); }

 private:
  Vec2 to_pixels(Vec2 css) const;

  Vec2 css_size_{1, 1};
  Vec2 pixel_size_{1, 1};
  PointerQueue queue_;
  bool touch_active_ = false;
  bool mouse_active_ = false;
  long touch_id_ = 0;
};

}  // namespace recess::web
