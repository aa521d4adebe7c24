// The mixer: plays the scene's audio sources as voices over the synthesized clips, through a
// master stage. A new play starts (or restarts) the source's voice, a stop, a disabled source or
// an inactive object fades it out in a few milliseconds (never a click), volume follows every
// frame (smoothed). Sources are known by their generation-checked handle, never by address.
//
// The master stage: each clip has a level that leaves headroom (clip_traits); copies of one clip
// started in one frame (six runners shot at once) become at most three voices a few tens of
// milliseconds apart, a little louder together but never six on top of each other; the music
// bus ducks under the effects that matter (a shot, a crack, a slap, a jingle); a look-ahead
// limiter holds the sum under -1 dBFS. Effects that vary are drawn a little higher or lower and
// louder or softer at each play (the mixer's own generator: the game's draws are untouched).
//
// Scene changes: the mixer looks at the outgoing scene before it is destroyed, so what its last
// frame played starts; one-shot voices (a jingle, a click) then play on over the next scene,
// while the music and loops fade out in a quarter of a second.
//
// The switches come from the engine's audio switches (set where the player record is applied):
// sound silences the effects, music the music (music clips and loops) at the next frame, and a
// loop switched back on starts again from its beginning.
//
// Platform-free: a platform's audio device calls mix() from its own thread (voices are shared
// under a lock). Limits: mono, no 3D panning or attenuation. Until start() (no device) sync()
// does nothing and the game runs silent.
#pragma once

#include "app/audio/limiter.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace recess {
class Scene;
class AudioSource;
}  // namespace recess

namespace recess::audio {

class Mixer {
 public:
  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Synthesizes the effects; the device is open and will call mix(). The music pieces (tens of
  // milliseconds each) are made on a thread of their own with `background_music`, and a scene's
  // loop starts at the first frame after its piece is ready; otherwise each is made when a
  // scene first plays it (the page has no threads; a recorded mix must not depend on timing).
  void start(bool background_music = false);
  bool started() const { return started_; }
  // The device is gone: every voice stops.
  void stop();
  // Follows the scene's sources; call once per frame after the frame loop ran.
  void sync(Scene* scene);
  // Fills `frames` mono samples; called by the device, on any thread.
  void mix(float* out, int frames);
  // Voices sounding now, not counting those fading out (tests).
  int voices() const;
  static bool is_music(const AudioSource& source);

  // The master's ceiling: -1 dBFS less a margin.
  static constexpr float kCeiling = 0.88f;

 private:
  struct Voice {
    const std::vector<float>* samples = nullptr;
    double position = 0;  // in the clip's samples; advances by `pitch` a sample
    float pitch = 1;
    float level = 1;             // the clip's level, with this play's variation and copies
    float gain = 0, target = 0;  // smoothed towards the source's volume times the level
    float fade = 1, fade_step = 0;  // a fade-out counts down to 0 and ends the voice
    int delay = 0;  // samples before it starts (copies of one clip in one frame)
    bool loop = false, music = false, ducks = false;
    std::uint64_t id = 0;
  };
  struct Tracked {
    std::uint32_t plays = 0;
    std::uint64_t voice = 0;
    bool seen = false;
  };
  struct Start {
    Voice voice;
    std::string clip;
  };

  // The clip's samples, or nothing while the music thread is still making the piece.
  const std::vector<float>* clip(const std::string& name);
  void follow(Scene& scene, std::vector<Start>& started, std::vector<std::uint64_t>& stopped,
              std::vector<std::pair<std::uint64_t, float>>& volumes);
  void spread_copies(std::vector<Start>& started);
  void scene_ends(Scene& scene);
  bool mix_voice(Voice& v, float* bus, int frames);

  bool started_ = false;
  bool background_music_ = false;
  std::thread music_maker_;
  std::atomic<bool> quitting_{false};
  std::mutex made_lock_;
  std::map<std::string, std::vector<float>> made_;  // pieces the music thread has finished
  int unloading_listener_ = 0;
  std::map<std::string, std::vector<float>> clips_;
  mutable std::mutex voices_lock_;
  // Shared with the device's thread, under voices_lock_:
  std::vector<Voice> voices_;
  Limiter limiter_;
  float duck_ = 1;
  std::vector<float> music_bus_, effects_bus_;
  // Main thread only:
  std::unordered_map<std::uint64_t, Tracked> tracked_;  // by the source's handle
  std::uint64_t next_voice_ = 1;
  bool sound_on_ = true, music_on_ = true;
  std::minstd_rand variation_{20240611u};
};

}  // namespace recess::audio
