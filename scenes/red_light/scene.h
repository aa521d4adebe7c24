// The race scene's layout, shared by the build list's "RunnerScene" and the race benchmarks,
// which build the same race with larger crowds.
#pragma once

#include "engine/scene/scene.h"

namespace scenes {

struct RaceLayout {
  int runners = 49;        // computer runners
  int special_every = 12;  // every n-th computer runner is special (0: none)
};

void build_race(recess::Scene& s, const RaceLayout& layout);

// Field measures, in metres along +Z (towards the doll).
namespace race {
inline constexpr float kStartLine = 0;
inline constexpr float kFinishLine = 56;
inline constexpr float kDollZ = 62;
// The doll stands over the back wall, the field's landmark: her head and its turn read from the
// start line, 60 m away.
inline constexpr float kDollHeight = 9;
inline constexpr float kHalfWidth = 14;
// Ground speed of the run clip at full blend: with the blend's slow rise after each stop, a
// player who runs through every green light crosses in about seven lights.
inline constexpr float kRunSpeed = 2.4f;
}  // namespace race

}  // namespace scenes
