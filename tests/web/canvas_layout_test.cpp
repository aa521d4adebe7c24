// The page's canvas: every shape fills the window, and the drawing buffer follows the pixel ratio
// up to its cap.
#include "app/web/canvas_layout.h"

#include <gtest/gtest.h>

namespace recess::web {
namespace {

// Runs a table of window sizes and pixel ratios through layout_canvas and compares the CSS box and
// drawing buffer it returns with each row.
TEST(CanvasLayout, FillsTheWindowAtAnyShape) {
  struct Case {
    const char* what;
    double w, h, ratio;
    double css_x, css_y, css_w, css_h;
    int px_w, px_h;
  };
  // The rows expect a ratio cap of 2: 390 by 844 at ratio 3 gives 780 by 1688, while 1.5 is kept,
  // so 540 becomes 810.
  const Case cases[] = {
      {"exact 9:16", 540, 960, 1, 0, 0, 540, 960, 540, 960},
      {"tall phone 9:19.5 fills", 390, 844, 3, 0, 0, 390, 844, 780, 1688},
      {"landscape phone", 844, 390, 3, 0, 0, 844, 390, 1688, 780},
      {"desktop landscape", 1920, 1080, 1, 0, 0, 1920, 1080, 1920, 1080},
      {"square tablet", 800, 800, 2, 0, 0, 800, 800, 1600, 1600},
      {"fractional window size is floored", 540.6, 960.4, 1, 0, 0, 540, 960, 540, 960},
      {"pixel ratio under the cap is kept", 540, 960, 1.5, 0, 0, 540, 960, 810, 1440},
      {"zero or odd ratio counts as 1", 540, 960, 0, 0, 0, 540, 960, 540, 960},
      {"an empty window still gives a pixel", 0, 0, 1, 0, 0, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    const CanvasLayout l = layout_canvas(c.w, c.h, c.ratio);
    // EXPECT rather than ASSERT lets later fields and rows still run after a mismatch, and the
    // label tells which row failed.
    EXPECT_DOUBLE_EQ(l.css_x, c.css_x) << c.what;
    EXPECT_DOUBLE_EQ(l.css_y, c.css_y) << c.what;
    EXPECT_DOUBLE_EQ(l.css_width, c.css_w) << c.what;
    EXPECT_DOUBLE_EQ(l.css_height, c.css_h) << c.what;
    EXPECT_EQ(l.pixel_width, c.px_w) << c.what;
    EXPECT_EQ(l.pixel_height, c.px_h) << c.what;
  }
}

}  // namespace
}  // namespace recess::web
