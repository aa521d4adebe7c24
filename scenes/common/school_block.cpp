#include "scenes/common/school_block.h"

namespace scenes::props {

using namespace recess;

namespace {

// Far off and seen flat-on, the block is drawn unlit in colours with the light already in them:
// it fills a good share of the picture, and the lit shader's shading and shadow lookups there
// would cost the frame for nothing a player sees.
GameObject& flat(Scene& s, const std::string& name, Vec3 at, Vec3 size, Color c, GameObject& block) {
  GameObject& o = make_scenery(s, name, Primitive::Cube, at, size, c, &block);
  o.get_component<MeshRenderer>()->material = make_material(c, "Unlit");
  return o;
}

}  // namespace

GameObject& school_block(Scene& s, const std::string& name, const Place& p, float length) {
  GameObject& block = s.create(name);
  block.transform().set_position(p.at);
  block.transform().set_euler_angles({0, p.yaw, 0});
  block.transform().set_local_scale(Vec3(p.size));
  flat(s, "SchoolWall", {0, 2.6f, 0}, {length, 5.2f, 3}, {0.9f, 0.82f, 0.68f, 1}, block);
  flat(s, "SchoolRoof", {0, 5.35f, 0}, {length + 0.4f, 0.4f, 3.4f}, {0.82f, 0.3f, 0.26f, 1},
               block);
  // Each floor's windows as one glazed band split by a few white piers: seen across a yard it
  // reads as a row of windows at a fraction of the meshes.
  for (int floor = 0; floor < 2; ++floor)
    flat(s, "SchoolWindows", {0, 1.5f + 2.2f * static_cast<float>(floor), -1.52f},
                 {length - 1.6f, 1.2f, 0.05f}, {0.45f, 0.7f, 0.9f, 1}, block);
  const int piers = static_cast<int>(length / 4.4f);
  for (int i = 1; i < piers; ++i) {
    const float x = (static_cast<float>(i) / static_cast<float>(piers) - 0.5f) * (length - 1.6f);
    flat(s, "SchoolPier", {x, 2.6f, -1.55f}, {0.5f, 3.6f, 0.05f}, {0.97f, 0.9f, 0.76f, 1},
                 block);
  }
  flat(s, "SchoolDoor", {0, 1.1f, -1.57f}, {1.4f, 2.2f, 0.05f}, {0.3f, 0.5f, 0.75f, 1},
               block);
  return block;
}

}  // namespace scenes::props
