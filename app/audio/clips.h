// The game's sound clips, synthesized at start (no recorded assets), as mono samples.
#pragma once

#include <string>
#include <vector>

namespace recess::audio {

inline constexpr int kSampleRate = 48000;

// Every clip the game's scenes name, effects and music.
const std::vector<std::string>& clip_names();

// The named clip as mono samples in [-1, 1], as long as AudioSource::clip_length says.
std::vector<float> synthesize_clip(const std::string& name, int rate = kSampleRate);

}  // namespace recess::audio
