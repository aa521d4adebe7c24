// Where the game's canvas sits in the browser window and how many pixels it draws. The canvas
// fills the whole window at any shape, as the desktop window does: the game lays every scene out
// for portrait and landscape alike. The drawing buffer follows the device pixel ratio up to a
// cap, since on a phone's 3x screen every extra pixel costs frame time.
// Plain arithmetic: no browser interface, so it is tested natively.
#pragma once

namespace recess::web {

struct CanvasLayout {
  double css_x = 0, css_y = 0;       // top-left corner in CSS pixels
  double css_width = 0, css_height = 0;
  int pixel_width = 1, pixel_height = 1;  // the drawing buffer
};

// The most drawing pixels for each CSS pixel.
constexpr double kPixelRatioCap = 2.0;

CanvasLayout layout_canvas(double window_width, double window_height, double device_pixel_ratio,
                           double pixel_ratio_cap = kPixelRatioCap);

}  // namespace recess::web
