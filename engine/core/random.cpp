/*
 * Advances four 32-bit words of state and derives each draw from next(). The free functions
 * forward to one static generator, seeded with 0 until init_state or set_state is called; no lock
 * guards it. Replaying a run depends on the number and order of draws.
 */
#include "engine/core/random.h"

namespace recess {

void Xorshift128::init(std::int32_t seed) {
  // Seeds the four words with a Mersenne-Twister-style recurrence so that nearby seeds give
  // unrelated streams.
  s_.s0 = static_cast<std::uint32_t>(seed);
  s_.s1 = s_.s0 * 1812433253u + 1u;
  s_.s2 = s_.s1 * 1812433253u + 1u;
  s_.s3 = s_.s2 * 1812433253u + 1u;
  // From an all-zero state the shifts and xors would yield zero forever.
  if ((s_.s0 | s_.s1 | s_.s2 | s_.s3) == 0) s_.s3 = 1;
}

std::uint32_t Xorshift128::next() {
  std::uint32_t t = s_.s0 ^ (s_.s0 << 11);
  s_.s0 = s_.s1;
  s_.s1 = s_.s2;
  s_.s2 = s_.s3;
  s_.s3 = s_.s3 ^ (s_.s3 >> 19) ^ t ^ (t >> 8);
  return s_.s3;
}

float Xorshift128::value() {
  // Keeps 23 bits, which a float holds exactly; dividing by the largest such value makes 1
  // reachable.
  return static_cast<float>(next() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float Xorshift128::range(float a, float b) {
  const float t = value();
  // Returns b itself, since a + (b - a) may round to something else.
  return t >= 1.0f ? b : a + (b - a) * t;
}

std::int32_t Xorshift128::range(std::int32_t a, std::int32_t b) {
  // An empty range consumes no draw.
  if (b <= a) return a;
  // Widened to 64 bits because b - a can exceed the 32-bit signed range.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  return static_cast<std::int32_t>(static_cast<std::int64_t>(a) +
                                   static_cast<std::int64_t>(next() % span));
}

namespace random {
namespace {
Xorshift128& global() {
  static Xorshift128 g(0);
  return g;
}
}  // namespace

void init_state(std::int32_t seed) { global().init(seed); }
RandomState state() { return global().state(); }
void set_state(const RandomState& s) { global().set_state(s); }
float value() { return global().value(); }
float range(float a, float b) { return global().range(a, b); }
std::int32_t range(std::int32_t a, std::int32_t b) { return global().range(a, b); }
}  // namespace random

}  // namespace recess
