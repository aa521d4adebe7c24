// The headless run's ears: the same mixer the window and the page play, fed by the scene's audio
// sources after each frame and pulled for exactly the game's time (no device, no real-time
// clock), written to a WAV file (mono 32-bit float, 48 kHz) as the run goes. `recess --headless
// --mix FILE.wav` makes one; the sound tests measure it.
#pragma once

#include "app/audio/mixer.h"
#include "app/audio/wav_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace recess {
class Scene;
}

namespace recess::audio {

class MixRecorder {
 public:
  explicit MixRecorder(const std::string& path);
  bool ok() const { return file_.ok(); }
  // After a frame: the mixer follows the scene, then mixes up to `until` seconds of the run.
  // False once the file cannot be written.
  bool follow(Scene* scene, double until);
  bool finish() { return file_.close(); }

 private:
  Mixer mixer_;
  WavWriter file_;
  std::uint64_t mixed_ = 0;
  std::vector<float> chunk_;
};

}  // namespace recess::audio
