// The master stage's limiter; see limiter.h.
#include "app/audio/limiter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace recess::audio {

Limiter::Limiter(int rate, float ceiling, float lookahead_seconds, float release_seconds)
    : ceiling_(ceiling),
      lookahead_(static_cast<std::size_t>(std::max(1.0f, lookahead_seconds * static_cast<float>(rate)))),
      // Within the look-ahead the gain gets 99% of the way down.
      attack_(1 - std::exp(std::log(0.01f) / static_cast<float>(lookahead_))),
      release_(1 - std::exp(-1 / (release_seconds * static_cast<float>(rate)))),
      delay_(lookahead_ + 1, 0.0f),
      needed_(lookahead_ + 1, 1.0f) {}

void Limiter::process(float* samples, int count) {
  const std::size_t n = delay_.size();
  for (int i = 0; i < count; ++i) {
    const float in = samples[i];
    const float a = std::abs(in);
    const float need = a > ceiling_ ? ceiling_ / a : 1.0f;
    // The window's smallest needed gain, kept as a run of increasing values.
    while (!window_.empty() && window_.back().second >= need) window_.pop_back();
    window_.emplace_back(count_, need);
    while (window_.front().first + n <= count_) window_.pop_front();
    const float target = window_.front().second;
    gain_ += (target - gain_) * (target < gain_ ? attack_ : release_);
    delay_[at_] = in;
    needed_[at_] = need;
    at_ = (at_ + 1) % n;
    // The oldest sample in the delay leaves now, at no more than the gain it needs itself.
    const float out = delay_[at_];
    samples[i] = out * std::min(gain_, needed_[at_]);
    ++count_;
  }
}

}  // namespace recess::audio
