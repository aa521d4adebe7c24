/*
 * Collects two parallel series, one entry per frame, and sums them up on request. The report takes
 * its figures from sorted copies, so the stored order stays as recorded.
 */
#include "app/run/bench_figures.h"

#include <algorithm>
#include <cstdio>

namespace recess::app {

BenchFigures::BenchFigures(int frames) : frames_(static_cast<std::size_t>(std::max(frames, 0))) {
  frame_ms_.reserve(frames_);
  cost_ms_.reserve(frames_);
}

void BenchFigures::add(double frame_ms, double cost_ms) {
  frame_ms_.push_back(frame_ms);
  cost_ms_.push_back(cost_ms);
}

std::string BenchFigures::report(int width, int height, const std::string& renderer) const {
  char line[512];
  std::snprintf(line, sizeof line,
                "bench: %zu frames at %d x %d (%s): median %.2f ms, p99 %.2f ms; cpu, all threads: "
                "median %.2f ms\n",
                frame_ms_.size(), width, height, renderer.c_str(), percentile(frame_ms_, 0.5),
                percentile(frame_ms_, 0.99), percentile(cost_ms_, 0.5));
  return line;
}

// The vector comes by value because it is sorted here. Adding 0.5 before the cast rounds to the
// nearest index: 600 values at 0.99 give 593.51, so index 593.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(std::clamp(p * static_cast<double>(v.size() - 1) + 0.5, 0.0,
                                                     static_cast<double>(v.size() - 1)));
  return v[i];
}

}  // namespace recess::app
