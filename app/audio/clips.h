// The game's sound clips, synthesized at start (no recorded assets), as mono samples: the
// effects (clips.cpp) and the music pieces (music.cpp), with each clip's place in the mix.
#pragma once

#include <string>
#include <vector>

namespace recess::audio {

inline constexpr int kSampleRate = 48000;

// How a clip sits in the mix.
struct ClipTraits {
  float gain = 0.5f;         // its level: clips peak near full scale, so this leaves the headroom
  bool music = false;        // a music piece: on the music switch and bus, looped
  bool ducks = false;        // turns the music down while it sounds (a shot, a crack, a jingle)
  bool varies = false;       // drawn a little higher or lower, louder or softer, at each play
  float pitch_range = 0.7f;  // semitones either way, when it varies
  float gain_range = 1.5f;   // dB either way, when it varies
};
ClipTraits clip_traits(const std::string& name);

// Every clip the game's scenes name, effects and music.
const std::vector<std::string>& clip_names();

// The named clip as mono samples in [-1, 1], as long as AudioSource::clip_length says.
std::vector<float> synthesize_clip(const std::string& name, int rate = kSampleRate);

}  // namespace recess::audio
