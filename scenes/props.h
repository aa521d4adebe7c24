// Props: a scene object drawn as one of the primitive meshes in a plain colour, the piece every
// scene's set is built from.
#pragma once

#include "engine/fx/mesh_renderer.h"
#include "engine/scene/scene.h"

#include <string>

namespace scenes {

// Creates `name` under parent (or at the top) at a local position, turn (Euler degrees) and
// scale, drawn as `mesh` in its own material of colour `c`.
recess::GameObject& make_prop(recess::Scene& s, const std::string& name, recess::Primitive mesh,
                              recess::Vec3 position, recess::Vec3 scale, recess::Color c,
                              recess::GameObject* parent = nullptr,
                              recess::Vec3 euler_degrees = {0, 0, 0});

}  // namespace scenes
