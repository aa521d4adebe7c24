// The engine's primitive meshes as triangle lists, built once on the CPU at the unit sizes that
// engine/fx/mesh_renderer.h promises: cube 1 m, sphere and disc 1 m across, capsule and cylinder
// 1 m across and 2 m tall along Y, plane 10 x 10 m and disc lying in XZ facing +Y, card 1 x 1 m
// in XY and 0.01 m thin along Z (a banknote or playing card standing face to the camera).
// Coarser levels keep the sizes: their vertices lie on the same surfaces.
// Triangles wind counter-clockwise seen from outside when the coordinates are read right-handed;
// the renderer's mirror into GL clip space turns that into clockwise fronts.
#pragma once

#include "engine/core/math.h"
#include "engine/fx/mesh_renderer.h"

#include <cstdint>
#include <vector>

namespace recess::render {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;
};

inline constexpr int kPrimitiveCount = 7;
// Round primitives come in levels of detail, 0 the finest: a figure a few pixels tall drawn with
// the finest mesh costs the software rasterizer as much as one filling the screen, since it pays
// per vertex and per triangle. Boxes and planes are the same at every level.
inline constexpr int kDetailLevels = 5;
MeshData build_mesh(Primitive p, int detail = 0);
// The level whose silhouette stays within about half a pixel of the true outline, for a round
// shape of that radius on screen, in pixels.
int detail_for(float radius_px);

}  // namespace recess::render
