// The headless run's ears; see mix_recorder.h.
#include "app/audio/mix_recorder.h"

#include "app/audio/clips.h"

#include <algorithm>
#include <cmath>

namespace recess::audio {

// Turns the run's time into a total sample count and pulls the mixer until that many are written,
// so rounding does not add up from frame to frame.
MixRecorder::MixRecorder(const std::string& path) : file_(path, kSampleRate) {
  if (file_.ok()) mixer_.start();
}

bool MixRecorder::follow(Scene* scene, double until) {
  if (!file_.ok()) return false;
  mixer_.sync(scene);
  const auto target = static_cast<std::uint64_t>(std::llround(std::max(0.0, until) * kSampleRate));
  while (mixed_ < target) {
    // A 0.1 s step, 4800 samples, goes out as four chunks of 1024 and one of 704.
    const int n = static_cast<int>(std::min<std::uint64_t>(target - mixed_, 1024));
    chunk_.resize(static_cast<std::size_t>(n));
    mixer_.mix(chunk_.data(), n);
    if (!file_.write(chunk_.data(), chunk_.size())) return false;
    mixed_ += static_cast<std::uint64_t>(n);
  }
  return true;
}

}  // namespace recess::audio
