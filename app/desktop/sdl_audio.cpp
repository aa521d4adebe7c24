// The SDL audio device; see sdl_audio.h.
#include "app/desktop/sdl_audio.h"

#include "app/audio/clips.h"

#include "engine/core/log.h"

#include <string>

namespace recess::desktop {

SdlAudio::~SdlAudio() { close(); }

// The device goes first: SDL lets a running callback end before the close returns, so the mixer is
// stopped with nobody pulling from it. Both members are cleared, so a second close does nothing.
void SdlAudio::close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (mixer_) mixer_->stop();
  mixer_ = nullptr;
}

bool SdlAudio::open(audio::Mixer& mixer) {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warning(std::string("sound: no audio device (") + SDL_GetError() + "); playing silent");
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = audio::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &SdlAudio::callback;
  want.userdata = &mixer;
  // The last 0 allows no changes to `want`: SDL converts for the hardware, and the mixer can count
  // on mono floats at its own rate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    log::warning(std::string("sound: no audio device (") + SDL_GetError() + "); playing silent");
    return false;
  }
  mixer_ = &mixer;
  // SDL opens devices paused, so the mixer is started before the first callback can come.
  mixer.start(/*background_music=*/true);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::callback(void* mixer, Uint8* stream, int len) {
  // `len` is in bytes: 4096 bytes are 1024 samples.
  static_cast<audio::Mixer*>(mixer)->mix(reinterpret_cast<float*>(stream),
                                         len / static_cast<int>(sizeof(float)));
}

void SdlAudio::set_paused(bool paused) {
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace recess::desktop
