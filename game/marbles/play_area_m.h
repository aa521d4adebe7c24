// The pit a marbles match is played in, seen from above: the footprint inside its walls, and how
// deep below it a marble counts as lost. Marbles inside the footprint come to rest below world
// height 0; one that leaves it (over a wall, onto the yard) is out of play: it counts at rest,
// in no hole, and infinitely far from the line. The default footprint is boundless, so a scene
// that sets none plays as if the pit had no edge.
#pragma once

#include "engine/core/math.h"

#include <limits>

namespace game {

struct PlayArea_M {
  float minX = -std::numeric_limits<float>::infinity();
  float maxX = std::numeric_limits<float>::infinity();
  float minZ = -std::numeric_limits<float>::infinity();
  float maxZ = std::numeric_limits<float>::infinity();
  // Below this height a marble has fallen out of the world, wherever it is.
  float lostBelow = -20;

  bool contains(recess::Vec3 p) const {
    return p.y >= lostBelow && p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ;
  }
};

}  // namespace game
