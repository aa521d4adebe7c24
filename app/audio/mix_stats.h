// Measurements of a mix, as the sound checks and the listening notes report them: peak, RMS,
// the samples at or beyond full scale and the most of them in any tenth of a second, the
// loudness of the parts that sound (RMS over 0.4 s blocks louder than -50 dBFS, so a scene's
// quiet moments do not drag its figure down), and how much of it is silent.
#pragma once

#include <cstddef>
#include <string>

namespace recess::audio {

struct MixStats {
  double seconds = 0;
  float peak = 0;
  double rms = 0;
  std::size_t full_scale = 0;         // samples with |s| >= 1
  std::size_t worst_tenth = 0;        // the most of them in one 0.1 s window
  std::size_t tenth_samples = 0;      // samples in such a window
  double loudness_db = -120;          // gated RMS, dBFS
  double silent_fraction = 0;         // 0.1 s windows with an RMS under 1e-4 (-80 dBFS)
};

MixStats measure_mix(const float* samples, std::size_t count, int rate);
// "12.0 s  peak 0.891 (-1.0 dBFS)  RMS 0.087  full scale 0 (0 of 4800)  loudness -18.3 dBFS  silent 4%"
std::string format_stats(const MixStats& s);
double to_db(double amplitude);

}  // namespace recess::audio
