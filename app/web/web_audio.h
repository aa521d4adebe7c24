// The page's sound: Web Audio, fed from the platform-free mixer on the main loop, so the page
// hears the same mix as the window (the music, the ducking and the limiter are the mixer's). Each frame the
// mixer's samples are queued as short buffers a little ahead of the audio clock, so no audio
// thread is needed; a frame that stalls longer than the lead leaves a gap, never a glitch in the
// game. Browsers let sound start only after a person touches or clicks the page: the context is
// made at once and resumed on the first touch, click or key. While the game is paused nothing
// is queued, so the sound stops with it.
#pragma once

#include "app/audio/mixer.h"

#include <vector>

namespace recess::web {

class WebAudio {
 public:
  // Starts the mixer and makes the audio context; false (one log line) without Web Audio.
  bool open(audio::Mixer& mixer);
  // Queues what the next moments need; call once per frame after the mixer's sync. Until the
  // first touch the mixer still runs on by the frame's `seconds` (silently), so the first sound
  // heard is the one of that moment, not a backlog.
  void pump(bool paused, double seconds);

 private:
  audio::Mixer* mixer_ = nullptr;
  std::vector<float> chunk_;
};

}  // namespace recess::web
