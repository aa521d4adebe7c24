// Internal to engine/physics: the engine's primitive meshes as vertices and triangles, at the
// sizes MeshRenderer draws them, for mesh colliders.
#pragma once

#include "engine/core/math.h"
#include "engine/fx/mesh_renderer.h"

#include <cstdint>
#include <vector>

namespace recess::physics_detail {

struct PrimitiveMesh {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;  // triangles
  Vec3 half_extents{0, 0, 0};
};

// Built once per primitive and kept for the process.
const PrimitiveMesh& primitive_mesh(Primitive p);

}  // namespace recess::physics_detail
