// The marbles scenes share one yard: a sand pit sunk below the yard (the playing ground lies
// below world height 0, where marbles come to rest), the deal point, two waiting figures, the
// guard with his gun, the labels, the arrow hint and the sound slots. The hole game cuts a
// hole into the pit's floor; the line game draws a line across it instead.
#pragma once

#include "engine/scene/scene.h"

namespace scenes::marbles {

enum class Variant { Hole, Line };

// Tuned so that a forward swipe of about 300 pixels on the 1080 x 1920 screen reaches the hole
// or the line and a thrown marble settles within about 3 seconds.
inline constexpr float kThrowForce = 0.45f;
inline constexpr float kSpawnVelocity = 0.02f;
inline constexpr float kMarbleRadius = 0.06f;
inline constexpr float kFloorY = -0.5f;     // top of the pit's floor
inline constexpr float kHoleZ = 3.2f;       // centre of the hole, and the line's depth
inline constexpr float kHoleSize = 0.7f;    // square opening
inline constexpr float kHoleDepth = 0.3f;

void build(recess::Scene& s, Variant variant);

}  // namespace scenes::marbles
