// The display rates a touch test plays at: even frames at 30, 60 and 144 fps, and frames
// jittered by +-50% (`--frame-jitter 0.5`), as a real display's fall unevenly.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace test_support {

struct FrameRate {
  int fps = 60;
  double jitter = 0;
  // The headless command line's options for this rate.
  std::string args() const {
    return "--fps " + std::to_string(fps) + (jitter > 0 ? " --frame-jitter " + std::to_string(jitter) : "");
  }
  // The longest frame this rate draws.
  double longest_frame() const { return (1 + jitter) / fps; }
  friend std::ostream& operator<<(std::ostream& o, const FrameRate& r) {
    return o << r.fps << " fps" << (r.jitter > 0 ? " +-50%" : "");
  }
};

inline auto touch_rates() {
  return ::testing::Values(FrameRate{30, 0}, FrameRate{60, 0}, FrameRate{144, 0}, FrameRate{30, 0.5},
                           FrameRate{60, 0.5}, FrameRate{144, 0.5});
}

inline std::string rate_name(const ::testing::TestParamInfo<FrameRate>& i) {
  return std::to_string(i.param.fps) + (i.param.jitter > 0 ? "fps_jittered" : "fps");
}

}  // namespace test_support
