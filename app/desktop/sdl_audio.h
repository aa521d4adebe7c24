// The desktop's audio device: SDL2 audio, mono float at the clips' rate, pulling samples from
// the platform-free mixer on SDL's audio thread. Without a device the game runs silent after one
// log line.
#pragma once

#include "app/audio/mixer.h"

#include <SDL.h>

namespace recess::desktop {

class SdlAudio {
 public:
  SdlAudio() = default;
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the device and starts the mixer; false (one log line) when there is no device.
  bool open(audio::Mixer& mixer);
  bool is_open() const { return device_ != 0; }
  void close();
  // Focus lost, an ad, the pause panel: the device stops and resumes where it was.
  void set_paused(bool paused);

 private:
  static void callback(void* mixer, Uint8* stream, int len);
  SDL_AudioDeviceID device_ = 0;
  audio::Mixer* mixer_ = nullptr;
};

}  // namespace recess::desktop
