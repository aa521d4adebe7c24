// The global pseudo-random generator (xorshift128). A documented singleton: every random draw
// of the game goes through it, so a run with the same seed and inputs replays the same.
// Float draws lie in [a, b] with both ends included; integer draws in [a, b) (a when b <= a).
#pragma once

#include <cstdint>

namespace recess {

struct RandomState {
  std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  friend bool operator==(const RandomState&, const RandomState&) = default;
};

// A generator on its own; the global one below is an instance of it.
class Xorshift128 {
 public:
  explicit Xorshift128(std::int32_t seed = 0) { init(seed); }
  void init(std::int32_t seed);
  std::uint32_t next();
  float value();  // [0, 1], both ends included
  float range(float a, float b);
  std::int32_t range(std::int32_t a, std::int32_t b);
  RandomState state() const { return s_; }
  void set_state(const RandomState& s) { s_ = s; }

 private:
  RandomState s_;
};

namespace random {
void init_state(std::int32_t seed);
RandomState state();
void set_state(const RandomState& s);
float value();
float range(float a, float b);
std::int32_t range(std::int32_t a, std::int32_t b);
inline std::int32_t range(int a, int b, int) = delete;
}  // namespace random

}  // namespace recess
