/*
 * Keeps play state as a flag, a count and a start time, and produces no sound itself. Whether a
 * clip has ended is worked out on demand from the start time and the length table, so no per-frame
 * update is needed.
 */
#include "engine/audio/audio_source.h"

#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/scene/game_object.h"

namespace recess {

void AudioSource::awake() {
  if (play_on_awake && enabled()) play();
}

void AudioSource::on_disable() { playing_ = false; }

// Called while a clip plays, this restarts it: the start time moves and the count rises. A refused
// call changes neither.
void AudioSource::play() {
  if (!enabled() || destroyed() || !game_object().active_in_hierarchy()) return;
  playing_ = true;
  ++plays_;
  started_at_ = Time::unscaled_time();
  trace::emit("sound", {{"object", game_object().name()}, {"source", clip}});
}

void AudioSource::stop() { playing_ = false; }

bool AudioSource::is_playing() const {
  if (!playing_ || !is_active_and_enabled()) return false;
  // playing_ stays set when a clip runs out; the clock decides. A "click" started at 10 s counts
  // as playing until 10.3 s.
  return loop || Time::unscaled_time() - started_at_ < clip_length(clip);
}

float AudioSource::clip_length(const std::string& clip) {
  // The music pieces: bars of four beats at each piece's tempo ("music" and "loop" are the
  // opener's piece under its old names).
  if (clip == "music" || clip == "loop" || clip == "music_menu") return 16;  // 8 bars at 120
  // Seconds are bars x 4 beats x 60 / tempo: 8 x 4 x 60 / 128 = 15.
  if (clip == "music_duel") return 15;                                       // 8 bars at 128
  if (clip == "music_race") return 8;                                        // 4 bars at 120
  if (clip == "music_candy") return 24;                                      // 8 bars at 80
  if (clip == "music_marbles") return 20;                                    // 8 bars at 96
  if (clip == "count") return 4.5f;
  if (clip == "win" || clip == "lose") return 2;
  if (clip == "gunshot" || clip == "break" || clip == "crack") return 0.6f;
  if (clip == "click" || clip == "whoosh" || clip == "card") return 0.3f;
  if (clip == "banknote") return 0.5f;
  if (clip == "slap" || clip == "ouch") return 0.4f;
  if (clip == "grunt") return 0.5f;
  if (clip == "grunt_angry") return 0.7f;
  if (clip == "search") return 1.5f;
  if (clip == "clack") return 0.15f;
  if (clip == "pouch") return 0.35f;
  return 1;
}

}  // namespace recess
