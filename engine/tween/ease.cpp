/*
 * Turns progress t into eased progress: evaluate() picks the formula, and the bounce and punch
 * curves have helpers above it. No state is kept, and t is not clamped for the curves in general,
 * so callers pass 0 to 1.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <iterator>

namespace recess {

namespace {
// Four parabolas of equal curvature that meet at height 1. The first reaches it at t = 1 / d, as
// 7.5625 / 2.75² = 1; the second dips to 0.75 at t = 1.5 / d.
float out_bounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float in_bounce(float t) { return 1 - out_bounce(1 - t); }

struct Key {
  float t, p;
};
// Times must rise strictly, since punch() divides by the gap between neighbouring keys.
constexpr Key kPunch[] = {{0.0f, 0.0f},          {0.112586f, 0.9976035f}, {0.3120486f, -0.1720615f},
                          {0.4316337f, 0.07030682f}, {0.5524869f, -0.03141804f},
                          {0.6549395f, 0.003909959f}, {0.770987f, -0.009817753f},
                          {0.8838775f, 0.001939224f}, {1.0f, 0.0f}};

float punch(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 0;
  for (std::size_t i = 1; i < std::size(kPunch); ++i) {
    if (t <= kPunch[i].t) {
      const Key& a = kPunch[i - 1];
      const Key& b = kPunch[i];
      const float u = (t - a.t) / (b.t - a.t);
      const float h = u * u * (3 - 2 * u);  // Hermite basis with zero end slopes
      return a.p + (b.p - a.p) * h;
    }
  }
  return 0;
}
}  // namespace

float evaluate(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutBack: {
      constexpr float s = 1.70158f;
      const float u = t - 1;
      // Starts at 0 (u = -1) and passes the target on the way: t = 0.5 already gives about 1.09.
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      const float u = 1 - t;
      return 1 - u * u * u * u;
    }
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::OutExpo:
      // The formula only reaches 1 - 2^-10, about 0.999, at t = 1, so the end is returned
      // outright.
      return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InBounce:
      return in_bounce(t);
    case Ease::InOutBounce:
      // Both halves give 0.5 at the middle, so the curve has no jump there.
      return t < 0.5f ? in_bounce(2 * t) * 0.5f : out_bounce(2 * t - 1) * 0.5f + 0.5f;
    case Ease::Punch:
      return punch(t);
  }
  return t;
}

}  // namespace recess
