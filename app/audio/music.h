// The music pieces: a small sequencer of our own. A piece is a tempo, a length in bars and a
// list of notes for a few instruments (a plucked bass, a marimba, a music box, a soft pad, a
// kick, a snare or clap, a hat, a woodblock tick); each instrument is a short synthesis patch
// with its own envelope. Notes that ring past the end of the loop are folded back onto its
// start, so the piece loops without a click or a gap.
#pragma once

#include <string>
#include <vector>

namespace recess::audio {

// The pieces, by clip name: "music_menu" (the opener, the result screens and the end of the
// ring: bright and easy), "music_duel" (the slap-card duel: playful, a walking bass),
// "music_race" (the race's start music: a drum pulse building towards the start),
// "music_candy" (the candy game: slow and tense, a ticking clock over a low drone),
// "music_marbles" (the marbles yard: a lazy swing on marimba and music box).
const std::vector<std::string>& music_names();
bool is_music_piece(const std::string& name);
// The piece as mono samples in [-1, 1]; empty for a name that is not a piece.
std::vector<float> synthesize_music(const std::string& name, int rate);

}  // namespace recess::audio
