// The --bench-frames figures: each shown frame's wall time and its cost to the platform's own
// process, and the one line that sums them up:
//   bench: 600 frames at 540 x 960 (llvmpipe ...): median 9.81 ms, p99 14.02 ms; cpu, all threads: median 20.3 ms
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace recess::app {

class BenchFigures {
 public:
  explicit BenchFigures(int frames);
  void add(double frame_ms, double cost_ms);
  bool done() const { return frame_ms_.size() >= frames_; }
  // The summary line, with its newline.
  std::string report(int width, int height, const std::string& renderer) const;

 private:
  std::size_t frames_;
  std::vector<double> frame_ms_, cost_ms_;
};

// Nearest-rank percentile p (0..1) of the values; 0 for none.
double percentile(std::vector<double> v, double p);

}  // namespace recess::app
