// Measurements of a mix; see mix_stats.h.
#include "app/audio/mix_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace recess::audio {

// Reduces a mix to a few figures in two passes: short windows give peak, RMS, full-scale counts
// and silence, then longer blocks give the gated loudness. Both passes sum squares in double, and
// to_db bottoms out at -120 so that silence does not reach the logarithm of zero.
double to_db(double amplitude) { return amplitude > 1e-6 ? 20 * std::log10(amplitude) : -120; }

MixStats measure_mix(const float* samples, std::size_t count, int rate) {
  MixStats s;
  if (rate <= 0) return s;
  s.seconds = static_cast<double>(count) / rate;
  s.tenth_samples = static_cast<std::size_t>(rate / 10);
  double sum = 0;
  std::size_t windows = 0, silent = 0;
  for (std::size_t a = 0; a < count; a += s.tenth_samples) {
    const std::size_t b = std::min(count, a + s.tenth_samples);
    double w = 0;
    std::size_t over = 0;
    for (std::size_t i = a; i < b; ++i) {
      const float v = std::abs(samples[i]);
      s.peak = std::max(s.peak, v);
      if (v >= 1.0f) ++over;
      w += static_cast<double>(samples[i]) * samples[i];
    }
    sum += w;
    s.full_scale += over;
    s.worst_tenth = std::max(s.worst_tenth, over);
    ++windows;
    // The last window may be shorter, so the mean is taken over its own length.
    if (std::sqrt(w / static_cast<double>(b - a)) < 1e-4) ++silent;
  }
  s.rms = count ? std::sqrt(sum / static_cast<double>(count)) : 0;
  s.silent_fraction = windows ? static_cast<double>(silent) / static_cast<double>(windows) : 0;
  const std::size_t block = static_cast<std::size_t>(rate) * 2 / 5;
  double gated = 0;
  std::size_t gated_n = 0;
  // Only whole blocks count: at 48 kHz a block is 19200 samples, so a 1 s mix has two and its last
  // 9600 samples are left out.
  for (std::size_t a = 0; a + block <= count; a += block) {
    double w = 0;
    for (std::size_t i = a; i < a + block; ++i) w += static_cast<double>(samples[i]) * samples[i];
    if (to_db(std::sqrt(w / static_cast<double>(block))) > -50) {
      // Energy is summed rather than decibels averaged, so louder blocks weigh more; with none
      // past the gate the loudness stays -120.
      gated += w;
      gated_n += block;
    }
  }
  s.loudness_db = gated_n ? to_db(std::sqrt(gated / static_cast<double>(gated_n))) : -120;
  return s;
}

std::string format_stats(const MixStats& s) {
  char line[200];
  std::snprintf(line, sizeof line,
                "%.1f s  peak %.3f (%.1f dBFS)  RMS %.3f  full scale %zu (%zu of %zu)  loudness %.1f dBFS  silent %.0f%%",
                s.seconds, static_cast<double>(s.peak), to_db(s.peak), s.rms, s.full_scale, s.worst_tenth,
                s.tenth_samples, s.loudness_db, s.silent_fraction * 100);
  return line;
}

}  // namespace recess::audio
