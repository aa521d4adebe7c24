// AudioSource: state that game code sets and the platforms' mixer plays. A named clip, volume,
// loop, and an enable flag: a disabled source stops at once and stays silent when asked to play.
// Each play is reported to the trace as a "sound" event.
#pragma once

#include "engine/scene/component.h"

#include <cstdint>
#include <string>

namespace recess {

class AudioSource : public Component {
 public:
  std::string clip;  // "gunshot", "click", "card", "crack", "win", "lose", "count", "music_menu", ...
  float volume = 1;
  bool loop = false;
  bool play_on_awake = false;

  void play();
  void stop();
  // Playing, as far as the game can tell: started, not stopped, and (for a clip that does not
  // loop) not yet past the clip's length.
  bool is_playing() const;
  // Bumped at every play, so that the mixer notices a restart.
  std::uint32_t play_count() const { return plays_; }
  double started_at() const { return started_at_; }

  void awake() override;
  void on_disable() override;

  // Clip lengths in seconds (the mixer synthesizes these clips); unknown clips last 1 s.
  static float clip_length(const std::string& clip);

 private:
  bool playing_ = false;
  std::uint32_t plays_ = 0;
  double started_at_ = 0;
};

}  // namespace recess
