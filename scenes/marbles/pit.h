// The marbles pit: a sand pit sunk below the yard, its floor (cut round the hole in the hole
// game), walls, the solid yard around it (a marble thrown over a wall stops there, out of play),
// the timber kerb and the yard's trees, bushes, bench and lamp.
#pragma once

#include "engine/scene/scene.h"
#include "scenes/marbles/scene.h"

#include <string>

namespace scenes::marbles {

inline constexpr float kPitBack = 6.6f;   // the pit's far wall, along +Z
inline constexpr float kPitFront = -1.0f;  // its near wall

// A box `name` drawn in colour `c` (a collider with the pit's friction unless not `solid`).
recess::GameObject& block(recess::Scene& s, const std::string& name, recess::Vec3 centre, recess::Vec3 size,
                          recess::Color c, bool solid = true, recess::GameObject* parent = nullptr);

void build_pit(recess::Scene& s, Variant variant, float half_width);

}  // namespace scenes::marbles
