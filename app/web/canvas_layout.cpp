/*
 * Turns the window's size and pixel ratio into a canvas of whole CSS pixels and a drawing buffer
 * of at least 1 by 1.
 */
#include "app/web/canvas_layout.h"

#include <algorithm>
#include <cmath>

namespace recess::web {

CanvasLayout layout_canvas(double window_width, double window_height, double device_pixel_ratio,
                           double pixel_ratio_cap) {
  CanvasLayout l;
  const auto whole = [](double v) { return std::isfinite(v) ? std::max(1.0, std::floor(v)) : 1.0; };
  // Whole CSS pixels, so the canvas's edges stay sharp.
  l.css_width = whole(window_width);
  l.css_height = whole(window_height);
  double ratio = std::isfinite(device_pixel_ratio) && device_pixel_ratio > 0 ? device_pixel_ratio : 1.0;
  ratio = std::min(ratio, pixel_ratio_cap);
  // With a cap of 2, a window 390.6 wide on a 3x screen gives 390 CSS pixels and 780 drawn.
  l.pixel_width = std::max(1, static_cast<int>(std::lround(l.css_width * ratio)));
  l.pixel_height = std::max(1, static_cast<int>(std::lround(l.css_height * ratio)));
  return l;
}

}  // namespace recess::web
