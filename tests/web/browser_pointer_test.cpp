// Page events to per-frame snapshots: the first touch or the left button is the pointer, in
// drawing pixels from the bottom-left, a touch and the mouse never both, and every press is
// seen held for a frame even when its release comes at once.
#include "app/web/browser_pointer.h"

#include <gtest/gtest.h>

namespace recess::web {
namespace {

BrowserPointer canvas_at_twice_the_pixels() {
  BrowserPointer p;
  p.set_canvas({540, 960}, {1080, 1920});
  return p;
}

TEST(BrowserPointer, ATapIsDownThenUpInDrawingPixelsFromTheBottom) {
  BrowserPointer p = canvas_at_twice_the_pixels();
  p.touch_start(7, {100, 200});
  p.touch_end(7, {100, 200});  // in the same frame as its press
  const InputSnapshot down = p.take();
  EXPECT_TRUE(down.pointer_down);
  EXPECT_TRUE(down.pointer_held);
  EXPECT_FALSE(down.pointer_up);
  EXPECT_FLOAT_EQ(down.pointer.x, 200);
  EXPECT_FLOAT_EQ(down.pointer.y, 1920 - 400);
  const InputSnapshot up = p.take();
  EXPECT_TRUE(up.pointer_up);
  EXPECT_FALSE(up.pointer_held);
  EXPECT_FALSE(p.take().pointer_up);
}

TEST(BrowserPointer, OnlyTheFirstFingerAndNeverTheMouseAlongsideIt) {
  BrowserPointer p = canvas_at_twice_the_pixels();
  p.touch_start(1, {10, 10});
  p.touch_start(2, {300, 300});   // a second finger
  p.mouse_down(0, {400, 400});    // the mouse the browser makes of the touch
  p.touch_move(2, {310, 310});
  p.mouse_move({420, 420});
  InputSnapshot s = p.take();
  EXPECT_TRUE(s.pointer_down);
  EXPECT_FLOAT_EQ(s.pointer.x, 20);
  p.touch_move(1, {20, 10});
  s = p.take();
  EXPECT_FLOAT_EQ(s.pointer.x, 40);
  EXPECT_FLOAT_EQ(s.pointer_delta.x, 20);
  p.touch_end(2, {310, 310});     // not the pointer's finger
  EXPECT_TRUE(p.take().pointer_held);
  p.touch_end(1, {20, 10});
  EXPECT_TRUE(p.take().pointer_up);
  // Now the mouse may press.
  p.mouse_down(2, {50, 50});      // right button: ignored
  EXPECT_FALSE(p.take().pointer_down);
  p.mouse_down(0, {50, 50});
  EXPECT_TRUE(p.take().pointer_down);
  p.mouse_up(0, {60, 50});
  s = p.take();
  EXPECT_TRUE(s.pointer_up);
  EXPECT_FLOAT_EQ(s.pointer.x, 120);
}

TEST(BrowserPointer, AHiddenPageLetsGoOfAHeldPointer) {
  BrowserPointer p = canvas_at_twice_the_pixels();
  p.mouse_down(0, {100, 100});
  EXPECT_TRUE(p.take().pointer_down);
  p.release_all();
  const InputSnapshot s = p.take();
  EXPECT_TRUE(s.pointer_up);
  EXPECT_FLOAT_EQ(s.pointer.x, 200);
  p.mouse_up(0, {100, 100});  // its real release, later: nothing more
  EXPECT_FALSE(p.take().pointer_up);
  p.touch_start(3, {5, 5});   // and a new touch works
  EXPECT_TRUE(p.take().pointer_down);
}

TEST(BrowserPointer, KeysAsUpperCaseAsciiWithoutRepeats) {
  BrowserPointer p;
  p.key_down("a", false);
  p.key_down("S", false);
  p.key_down("7", false);
  p.key_down("k", true);
  p.key_down("Escape", false);
  const InputSnapshot s = p.take();
  EXPECT_TRUE(s.key_down('A'));
  EXPECT_TRUE(s.key_down('S'));
  EXPECT_TRUE(s.key_down('7'));
  EXPECT_FALSE(s.key_down('K'));
  EXPECT_EQ(s.keys_down.count(), 3u);
  EXPECT_EQ(p.take().keys_down.count(), 0u);
}

}  // namespace
}  // namespace recess::web
