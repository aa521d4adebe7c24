// The player's sound and music switches, as the audio front ends honour them: the game sets
// them where it applies the player record (at start-up and at each toggle of the settings
// panel), the mixer reads them every frame. Sound covers the effects and jingles, music the
// music pieces and loops. A documented singleton, main thread only; both start on.
#pragma once

namespace recess::audio_switches {

struct Switches {
  bool sound = true;
  bool music = true;
  friend bool operator==(const Switches&, const Switches&) = default;
};

Switches get();
void set(Switches switches);

}  // namespace recess::audio_switches
