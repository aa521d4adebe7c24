#include "scenes/marbles/pit.h"

#include "engine/fx/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "scenes/common/props.h"
#include "scenes/common/school_block.h"

namespace scenes::marbles {

using namespace recess;

GameObject& block(Scene& s, const std::string& name, Vec3 centre, Vec3 size, Color c, bool solid,
                  GameObject* parent) {
  GameObject& o = s.create(name, parent);
  o.transform().set_local_position(centre);
  o.transform().set_local_scale(size);
  auto& r = o.add_component<MeshRenderer>();
  r.mesh = Primitive::Cube;
  r.material = make_material(c);
  if (solid) {
    auto& col = o.add_component<BoxCollider>();
    col.friction = 0.8f;
    col.rolling_friction = 0.004f;
  }
  return o;
}

namespace {

constexpr float kFloorThickness = 0.5f;

// A box of the pit's floor between two x and two z bounds, its top at the floor's height.
void floor_piece(Scene& s, const std::string& name, float x0, float x1, float z0, float z1) {
  paint(block(s, name, {(x0 + x1) / 2, kFloorY - kFloorThickness / 2, (z0 + z1) / 2},
              {x1 - x0, kFloorThickness, z1 - z0}, {0.66f, 0.48f, 0.32f, 1}),  // packed soil
        Pattern::Grain, {0.61f, 0.44f, 0.29f, 1}, 0.35f);  // faint: calm under the marbles
}

// The pit's kerb of timber round its edge, and the yard's trees, bushes, benches and lamps.
void dress_yard(Scene& s, float w, float mid, float depth) {
  const Color timber{0.72f, 0.5f, 0.3f, 1}, timber_end{0.62f, 0.42f, 0.25f, 1};
  make_scenery(s, "Rim", Primitive::Cube, {-w - 0.15f, 0.06f, mid}, {0.42f, 0.12f, depth + 0.7f}, timber);
  make_scenery(s, "Rim", Primitive::Cube, {w + 0.15f, 0.06f, mid}, {0.42f, 0.12f, depth + 0.7f}, timber);
  make_scenery(s, "Rim", Primitive::Cube, {0, 0.07f, kPitBack + 0.15f}, {2 * w + 0.7f, 0.14f, 0.42f}, timber_end);
  make_scenery(s, "Rim", Primitive::Cube, {0, 0.07f, kPitFront - 0.15f}, {2 * w + 0.7f, 0.14f, 0.42f}, timber_end);
  // Pebbles and tufts in the soil.
  for (int i = 0; i < 9; ++i) {
    const float x = -w + 0.4f + (2 * w - 0.8f) * static_cast<float>((i * 5) % 9) / 8.0f;
    const float z = kPitFront + 0.6f + (depth - 1.2f) * static_cast<float>((i * 7) % 9) / 8.0f;
    make_scenery(s, "Pebble", Primitive::Sphere, {x, kFloorY + 0.01f, z}, {0.09f, 0.04f, 0.07f},
                 {0.55f, 0.5f, 0.46f, 1});
  }
  // Beyond the fence a row of trees and the school, so the view past the pit has depth.
  props::school_block(s, "School", {{0, 0, kPitBack + 13}, 0}, 26);
  for (int i = 0; i < 3; ++i)
    props::tree(s, "FenceTree", {{-7.0f + 6.5f * static_cast<float>(i), 0, kPitBack + 5.5f + 0.8f * static_cast<float>(i % 2)},
                                 40.0f * static_cast<float>(i), 1.2f + 0.15f * static_cast<float>(i), false},
                i % 3);
  for (const float x : {-7.0f, 2.0f, 9.0f})
    props::cloud(s, "Cloud", {{x, 9 + 0.3f * x, kPitBack + 20}, 0, 2.5f, false});
  props::tree(s, "Tree", {{-w - 3.5f, 0, kPitBack + 1}, 0, 1.2f}, 0);
  props::tree(s, "Tree", {{w + 4.5f, 0, kPitBack + 4}, 0, 1.4f}, 1);
  props::bush(s, "Bush", {{w + 2.2f, 0, kPitBack + 1.6f}}, 2);
  props::bush(s, "Bush", {{-w - 2, 0, mid - 1}}, 1);
  props::bench(s, "Bench", {{-w - 1.6f, 0, mid + 2}, 90}, {0.95f, 0.45f, 0.35f, 1});
  props::lamp(s, "Lamp", {{w + 1.6f, 0, mid + 1}});
}

}  // namespace

void build_pit(Scene& s, Variant variant, float half_width) {
  const float w = half_width;
  if (variant == Variant::Hole) {
    const float h = kHoleSize / 2;
    floor_piece(s, "FloorFront", -w, w, kPitFront, kHoleZ - h);
    floor_piece(s, "FloorBack", -w, w, kHoleZ + h, kPitBack);
    floor_piece(s, "FloorLeft", -w, -h, kHoleZ - h, kHoleZ + h);
    floor_piece(s, "FloorRight", h, w, kHoleZ - h, kHoleZ + h);
    // A pale stone rim round the opening, so the hole reads as a hole from across the pit.
    const Color stone{0.84f, 0.78f, 0.66f, 1};
    const float t = 0.07f, y = kFloorY + 0.006f;
    make_scenery(s, "HoleRim", Primitive::Cube, {0, y, kHoleZ - h - t / 2}, {kHoleSize + 2 * t, 0.012f, t}, stone);
    make_scenery(s, "HoleRim", Primitive::Cube, {0, y, kHoleZ + h + t / 2}, {kHoleSize + 2 * t, 0.012f, t}, stone);
    make_scenery(s, "HoleRim", Primitive::Cube, {-h - t / 2, y, kHoleZ}, {t, 0.012f, kHoleSize}, stone);
    make_scenery(s, "HoleRim", Primitive::Cube, {h + t / 2, y, kHoleZ}, {t, 0.012f, kHoleSize}, stone);
    block(s, "HoleBottom", {0, kFloorY - kHoleDepth - 0.1f, kHoleZ}, {kHoleSize, 0.2f, kHoleSize},
          {0.25f, 0.18f, 0.12f, 1});
  } else {
    floor_piece(s, "Floor", -w, w, kPitFront, kPitBack);
  }
  const Color wall{0.93f, 0.52f, 0.58f, 1};
  const float wall_h = -kFloorY + kFloorThickness;
  const float wall_y = -wall_h / 2;
  const float depth = kPitBack - kPitFront;
  const float mid = (kPitBack + kPitFront) / 2;
  block(s, "WallLeft", {-w - 0.1f, wall_y, mid}, {0.2f, wall_h, depth + 0.4f}, wall);
  block(s, "WallRight", {w + 0.1f, wall_y, mid}, {0.2f, wall_h, depth + 0.4f}, wall);
  block(s, "WallBack", {0, wall_y, kPitBack + 0.1f}, {2 * w + 0.4f, wall_h, 0.2f}, wall);
  block(s, "WallFront", {0, wall_y, kPitFront - 0.1f}, {2 * w + 0.4f, wall_h, 0.2f}, wall);
  // The yard around the pit, level with world height 0. It is solid: a marble thrown over a
  // wall lands and stops there, out of play, instead of falling for ever.
  const Color yard{0.55f, 0.74f, 0.45f, 1};
  const Color grass{0.45f, 0.64f, 0.36f, 1};
  paint(block(s, "YardBack", {0, -0.1f, kPitBack + 30.2f}, {80, 0.2f, 60}, yard), Pattern::Grain, grass, 1.0f);
  paint(block(s, "YardFront", {0, -0.1f, kPitFront - 6.2f}, {40, 0.2f, 12}, yard), Pattern::Grain, grass, 1.0f);
  paint(block(s, "YardLeft", {-w - 10.2f, -0.1f, mid}, {20, 0.2f, depth + 0.4f}, yard), Pattern::Grain, grass, 1.0f);
  paint(block(s, "YardRight", {w + 10.2f, -0.1f, mid}, {20, 0.2f, depth + 0.4f}, yard), Pattern::Grain, grass,
        1.0f);
  block(s, "Fence", {0, 0.6f, kPitBack + 3}, {14, 1.2f, 0.15f}, {0.95f, 0.85f, 0.6f, 1}, false);
  dress_yard(s, w, mid, depth);
}

}  // namespace scenes::marbles
