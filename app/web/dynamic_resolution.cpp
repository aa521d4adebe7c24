#include "app/web/dynamic_resolution.h"

#include <algorithm>
#include <cmath>

namespace recess::web {

namespace {
float quantized(float scale) { return std::round(scale / DynamicResolution::kStep) * DynamicResolution::kStep; }
}  // namespace

DynamicResolution::DynamicResolution(double budget_ms, float lowest, float highest, float start)
    : budget_ms_(budget_ms), lowest_(lowest), highest_(std::max(lowest, highest)),
      scale_(std::clamp(quantized(start), lowest, std::max(lowest, highest))) {
  window_.reserve(kWindow);
}

void DynamicResolution::frame(double interval_ms) {
  if (!(interval_ms > 0) || interval_ms > kLongFrameMs) return;
  window_.push_back(interval_ms);
  if (static_cast<int>(window_.size()) < kWindow) return;
  std::nth_element(window_.begin(), window_.begin() + kWindow / 2, window_.end());
  const double median = window_[kWindow / 2];
  window_.clear();
  decide(median);
}

void DynamicResolution::decide(double median_ms) {
  if (median_ms > budget_ms_) {
    if (raised_) {
      // The raise cost more than the frame had: back to the scale that held, and hold off from
      // this one for longer each time. (Under a display's refresh a frame that misses it takes
      // two, which says nothing of how far it missed.)
      failed_at_ = std::min(failed_at_, scale_);
      wait_ = next_wait_;
      next_wait_ = std::min(next_wait_ * 2, 64);
      raised_ = false;
      scale_ = std::max(lowest_, scale_ - kStep);
      return;
    }
    // Most of a slow frame is its pixels, whose count goes with the square of the scale; aim a
    // little under the budget so the next window does not sit on its edge.
    const float target = scale_ * static_cast<float>(std::sqrt(0.9 * budget_ms_ / median_ms));
    scale_ = std::clamp(std::floor(target / kStep) * kStep, lowest_, highest_);
    return;
  }
  raised_ = false;
  if (median_ms > 0.9 * budget_ms_ || scale_ >= highest_) return;
  if (wait_ > 0 && scale_ + kStep >= failed_at_) {
    --wait_;
    return;
  }
  scale_ = std::min(highest_, scale_ + kStep);
  raised_ = true;
}

}  // namespace recess::web
