/*
 * Clamps the window's aspect by shrinking one side, centres the result on whole CSS pixels, then
 * scales it by the capped device ratio into a drawing buffer of at least 1x1.
 */
#include "app/web/canvas_layout.h"

#include <algorithm>
#include <cmath>

namespace recess::web {

CanvasLayout layout_canvas(double window_width, double window_height, double device_pixel_ratio,
                           double pixel_ratio_cap) {
  CanvasLayout l;
  const double w = std::max(1.0, window_width);
  const double h = std::max(1.0, window_height);
  const double aspect = w / h;
  l.css_width = w;
  l.css_height = h;
  // A 1000x800 window has aspect 1.25, so the width becomes 800 * 9/16 = 450 and css_x 275.
  if (aspect > kWidestAspect) l.css_width = h * kWidestAspect;
  if (aspect < kNarrowestAspect) l.css_height = w / kNarrowestAspect;
  // Whole CSS pixels, so the canvas's edges stay sharp and the bars even.
  l.css_width = std::max(1.0, std::floor(l.css_width));
  l.css_height = std::max(1.0, std::floor(l.css_height));
  l.css_x = std::floor((w - l.css_width) / 2);
  l.css_y = std::floor((h - l.css_height) / 2);
  // A zero, negative or non-finite ratio counts as 1.
  double ratio = std::isfinite(device_pixel_ratio) && device_pixel_ratio > 0 ? device_pixel_ratio : 1.0;
  ratio = std::min(ratio, pixel_ratio_cap);
  l.pixel_width = std::max(1, static_cast<int>(std::lround(l.css_width * ratio)));
  l.pixel_height = std::max(1, static_cast<int>(std::lround(l.css_height * ratio)));
  return l;
}

}  // namespace recess::web
