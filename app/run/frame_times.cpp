#include "app/run/frame_times.h"

namespace recess::app {

FrameTimes::FrameTimes(double fps, double jitter, std::int32_t seed)
    : fps_(fps), jitter_(jitter), rng_(seed ^ 0x5f3759df) {}

double FrameTimes::at(std::uint64_t frame) {
  // With no jitter the time is frame / fps exactly, never a running sum.
  if (jitter_ <= 0) return static_cast<double>(frame) / fps_;
  while (next_ <= frame) {
    if (next_ > 0) {
      const double u = static_cast<double>(rng_.range(-1.0f, 1.0f));
      sum_ += (1.0 + jitter_ * u) / fps_;
    }
    ++next_;
  }
  return sum_;
}

}  // namespace recess::app
