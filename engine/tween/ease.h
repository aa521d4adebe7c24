// Ease curves: f(t) for t in [0, 1], f(0) = 0 and f(1) = 1 (ease out back and the punch curve
// leave [0, 1] on the way).
#pragma once

namespace recess {

enum class Ease {
  Linear,
  OutBack,
  InQuart,
  OutQuart,
  InOutQuad,
  OutExpo,
  InBounce,
  InOutBounce,
  // Jumps to the target and settles back to the start: a cubic Hermite curve with zero slope
  // through fixed keys, ending at 0.
  Punch,
};

float evaluate(Ease ease, float t);

}  // namespace recess
