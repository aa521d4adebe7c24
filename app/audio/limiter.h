// The master stage's limiter: a look-ahead peak limiter that keeps every sample of the mix
// under its ceiling without clipping. Each sample's needed gain enters a window as long as the
// look-ahead; the gain applied to the sample leaving the window ramps down to the smallest
// gain in it (so it is already low when the peak arrives) and recovers over the release. A
// final bound makes the ceiling exact. Costs the look-ahead in latency (3 ms).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace recess::audio {

class Limiter {
 public:
  Limiter(int rate, float ceiling, float lookahead_seconds = 0.003f, float release_seconds = 0.15f);
  // Limits in place; the output lags the input by the look-ahead.
  void process(float* samples, int count);
  float ceiling() const { return ceiling_; }
  // The gain applied to the last sample (1: not limiting).
  float gain() const { return gain_; }

 private:
  float ceiling_;
  std::size_t lookahead_;
  float attack_, release_;
  std::vector<float> delay_;
  std::vector<float> needed_;
  std::size_t at_ = 0;
  std::uint64_t count_ = 0;
  std::deque<std::pair<std::uint64_t, float>> window_;  // increasing needed gains, by sample number
  float gain_ = 1;
};

}  // namespace recess::audio
