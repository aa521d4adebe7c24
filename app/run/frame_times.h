// The run's clock with a fixed step: frame / fps, or with jitter j a sum of steps each drawn
// uniformly from [(1 - j) / fps, (1 + j) / fps] by a generator of its own, seeded with `seed`
// (so the game's draws stay what they would be). Frames are asked for in order.
#pragma once

#include "engine/core/random.h"

#include <cstdint>

namespace recess::app {

class FrameTimes {
 public:
  FrameTimes(double fps, double jitter, std::int32_t seed);
  double at(std::uint64_t frame);

 private:
  double fps_;
  double jitter_;
  Xorshift128 rng_;
  std::uint64_t next_ = 0;
  double sum_ = 0;
};

}  // namespace recess::app
