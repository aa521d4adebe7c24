// The render list: the scene's meshes in, instance lists out, per list kind and per mesh slot
// (primitive and level of detail), without GL. What lies outside the view is left out; each
// mesh gets the level of detail its size on screen asks for; opaque slots are ordered front to
// back. Shadow casters are gathered too, whether in view or not (their shadows may be).
// Limits: transparent meshes keep the scene's order; culling uses bounding spheres.
#pragma once

#include "app/render/meshes.h"

#include "engine/core/math.h"

#include <array>
#include <cstddef>
#include <vector>

namespace recess {
class Scene;
class Camera;
}  // namespace recess

namespace recess::render {

// One instance of a primitive mesh, as the mesh shaders read it.
struct Instance {
  Mat4 model;
  Vec4 color;
  Vec4 extra;  // x: unlit, y: outline width in metres, z: surface pattern, w: its metres per repeat
  Vec4 pattern_color;
};

// One mesh per primitive and level of detail, at primitive * kDetailLevels + level.
inline constexpr int kMeshSlots = kPrimitiveCount * kDetailLevels;
using SlotLists = std::array<std::vector<Instance>, kMeshSlots>;

enum ListKind : std::size_t {
  kOpaque = 0,
  kTransparent = 1,
  kOutline = 2,
  // Opaque grounds, walls and planes, drawn after the other opaques so that what stands on them
  // hides their pixels.
  kBackdrop = 3,
  kListKinds = 4,
};

// The surface patterns a material may ask for (its "_Pattern"), one lit program each: the
// software rasterizer runs every branch of a shader on every pixel, so a ground of grain drawn
// by a program that also draws tiles and stripes would pay for all three.
enum PatternKind : std::size_t {
  kUnpatterned = 0,
  kGrainPattern = 1,
  kTilePattern = 2,
  kStripePattern = 3,
  kPatternKinds = 4,
};

struct Caster {
  std::size_t primitive;
  float radius;  // of its round cross-section, metres
  float bound;   // of its bounding sphere, metres
  Instance inst;
};

struct RenderList {
  // By list kind and surface pattern (outlines are all kUnpatterned).
  std::array<std::array<SlotLists, kPatternKinds>, kListKinds> lists;
  // Opaque (and outline) slots, by the view depth of their nearest instance.
  std::vector<int> slot_order;
  // Where outlined figures may lie on the screen (normalized device coordinates, lo > hi when
  // none is in view): their silhouettes are the edges worth smoothing.
  Vec2 outlined_lo{1e9f}, outlined_hi{-1e9f};
  std::vector<Caster> casters;
  Vec3 caster_lo{1e9f}, caster_hi{-1e9f};  // bounds of the casters' boxes
};

// Radius of the sphere around each unit primitive, in primitive order.
inline constexpr float kBoundRadius[kPrimitiveCount] = {0.87f, 0.5f, 1.0f, 1.12f, 7.08f, 0.5f, 0.71f};

// The projection for a camera, mirrored in z: engine camera space looks along +Z, GL's along -Z.
Mat4 projection(const Camera& cam, float aspect);
// The six clip planes of a view-projection, inward facing, unnormalized.
std::array<Vec4, 6> frustum_planes(const Mat4& view_proj);
bool outside(const std::array<Vec4, 6>& planes, Vec3 centre, float radius);

// Fills `out` (reusing its storage) from the scene's MeshRenderers. px_per_m: screen pixels per
// metre at clip w = 1, for the levels of detail.
void build_render_list(Scene& scene, const Mat4& view_proj, float px_per_m, bool outlines,
                       RenderList& out);

}  // namespace recess::render
