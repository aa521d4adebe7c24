// Sound: the game's clips, synthesized at start (no recorded assets), and an SDL audio mixer
// that plays the scene's audio sources: a new play starts (or restarts) the source's voice, a
// stop, a disabled source or an inactive object silences it, volume follows every frame.
// Depends on SDL2 audio. Limits: mono, one voice per source, no 3D panning or attenuation.
// Without an audio device the game runs silent after one log line. The player's switches come
// from the player record: sound silences the effects, music the music (looping sources and
// music clips); a loop switched back on starts again from its beginning.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace recess {
class Scene;
class AudioSource;
}  // namespace recess

namespace recess::desktop {

inline constexpr int kSampleRate = 48000;

// The named clip as mono samples in [-1, 1], as long as AudioSource::clip_length says.
std::vector<float> synthesize_clip(const std::string& name, int rate = kSampleRate);

class Mixer {
 public:
  Mixer() = default;
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Opens the device and synthesizes the clips; false (one log line) when there is no device.
  bool open();
  bool is_open() const { return device_ != 0; }
  void close();
  // Follows the scene's sources; call once per frame after the frame loop ran.
  void sync(Scene* scene);
  // Focus lost or regained: the device stops and resumes where it was.
  void set_paused(bool paused);
  // Voices sounding now (tests).
  int voices() const;
  // The switches, set directly; sync() also takes them from the saved record when it changes.
  void set_switches(bool sound, bool music);
  static bool is_music(const AudioSource& source);

 private:
  struct Voice {
    const std::vector<float>* samples;
    std::size_t position;
    float volume;
    bool loop;
    std::uint64_t id;
  };
  struct Tracked {
    std::uint32_t plays = 0;
    std::uint64_t voice = 0;
    bool seen = false;
  };

  static void callback(void* self, Uint8* stream, int len);
  void mix(float* out, int frames);
  const std::vector<float>& clip(const std::string& name);
  bool audible(const AudioSource& source) const;
  void follow_record();

  SDL_AudioDeviceID device_ = 0;
  std::map<std::string, std::vector<float>> clips_;
  std::vector<Voice> voices_;  // shared with the audio thread, under the device lock
  std::unordered_map<const AudioSource*, Tracked> tracked_;
  std::uint64_t next_voice_ = 1;
  std::uint64_t scene_loads_ = ~0ull;
  bool sound_on_ = true, music_on_ = true;
  std::pair<std::uint64_t, std::int64_t> record_seen_{};  // inode, modification time of the save
};

}  // namespace recess::desktop
