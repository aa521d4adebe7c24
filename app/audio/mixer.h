// The mixer: plays the scene's audio sources as voices over the synthesized clips. A new play
// starts (or restarts) the source's voice, a stop, a disabled source or an inactive object
// silences it, volume follows every frame. The player's switches come from the player record:
// sound silences the effects, music the music (looping sources and music clips); a loop
// switched back on starts again from its beginning.
// Platform-free: a platform's audio device calls mix() from its own thread (voices are shared
// under a lock). Limits: mono, one voice per source, no 3D panning or attenuation. Until
// start() (no device) sync() does nothing and the game runs silent.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace recess {
class Scene;
class AudioSource;
}  // namespace recess

namespace recess::audio {

class Mixer {
 public:
  Mixer() = default;
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Synthesizes the clips; the device is open and will call mix().
  void start();
  bool started() const { return started_; }
  // The device is gone: every voice stops.
  void stop();
  // Follows the scene's sources; call once per frame after the frame loop ran.
  void sync(Scene* scene);
  // Fills `frames` mono samples; called by the device, on any thread.
  void mix(float* out, int frames);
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

  const std::vector<float>& clip(const std::string& name);
  bool audible(const AudioSource& source) const;
  void follow_record();

  bool started_ = false;
  std::map<std::string, std::vector<float>> clips_;
  mutable std::mutex voices_lock_;
  std::vector<Voice> voices_;  // shared with the device's thread, under voices_lock_
  std::unordered_map<const AudioSource*, Tracked> tracked_;
  std::uint64_t next_voice_ = 1;
  std::uint64_t scene_loads_ = ~0ull;
  bool sound_on_ = true, music_on_ = true;
  std::pair<std::uint64_t, std::int64_t> record_seen_{};  // inode, modification time of the save
};

}  // namespace recess::audio
