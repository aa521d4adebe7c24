#include "scenes/slap_cards/yard.h"

#include "engine/fx/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "scenes/common/props.h"
#include "scenes/common/school_block.h"
#include "scenes/common/ui_kit.h"
#include "scenes/slap_cards/tuning.h"

namespace scenes::slap {

using namespace recess;

namespace {

// A clipped hedge along +X from its middle `at`, turned `yaw`: unlit, its sunlit top drawn a
// lighter green, since a long band of lit leaves would cost the frame for little.
void hedge(Scene& s, Vec3 at, float yaw, float length) {
  GameObject& h = make_scenery(s, "Hedge", Primitive::Cube, at + Vec3{0, 0.5f, 0}, {length, 1.0f, 0.9f},
                               {0.25f, 0.5f, 0.26f, 1}, nullptr, {0, yaw, 0});
  h.get_component<MeshRenderer>()->material = make_material({0.25f, 0.5f, 0.26f, 1}, "Unlit");
  GameObject& top = make_scenery(s, "HedgeTop", Primitive::Cylinder, {0, 0.5f, 0}, {1, 0.12f, 1.1f},
                                 {0.4f, 0.68f, 0.36f, 1}, &h);
  top.get_component<MeshRenderer>()->material = make_material({0.4f, 0.68f, 0.36f, 1}, "Unlit");
}

void surroundings(Scene& s) {
  // Round three sides of the park a hedge, beyond it the school; the fourth is the mural wall.
  hedge(s, {0, 0, -8.6f}, 0, 17);
  hedge(s, {-8.6f, 0, -2}, 90, 13);
  hedge(s, {8.6f, 0, -2}, 90, 13);
  props::school_block(s, "SchoolSouth", {{0, 0, -12.5f}, 180}, 22);
  props::school_block(s, "SchoolWest", {{-12.5f, 0, -1}, -90}, 18);
  props::school_block(s, "SchoolEast", {{12.5f, 0, 0}, 90}, 18);
  // Beyond the wall, the school's other wing, so the wall's top edge has something behind it.
  props::school_block(s, "SchoolNorth", {{0, 0, 9.5f}, 0}, 22);
  // Three trees at the yard's corners that the views find (none of them sees the south-west
  // one, nor a cloud in the sky above the schools): a crown is a large lit area of the picture,
  // and the yard's frame costs the more the more of them stand in view.
  const props::Place trees[] = {{{7.4f, 0, -7.2f}, 40, 1.0f}, {{-7.6f, 0, 1.8f}, 80, 0.8f},
                                {{7.6f, 0, 2.2f}, 10, 0.85f}};
  int hue = 1;
  // At the yard's edge their shadows fall outside every view of the duel: none are cast.
  for (props::Place p : trees) {
    p.shadows = false;
    props::tree(s, "YardTree", p, hue++ % 3);
  }
}

}  // namespace

void build_yard(Scene& s) {
  s.system<PhysicsWorld>().set_min_substeps(kPhysicsSubsteps);
  make_light(s, {50, -30, 0});
  GameObject& floor = make_prop(s, "Floor", Primitive::Cube, {0, -0.5f, 0}, {16, 1, 16},
                           {0.62f, 0.6f, 0.58f, 1});
  floor.set_tag("floor");
  paint(floor, Pattern::Tiles, {0.52f, 0.5f, 0.49f, 1}, 1.6f);
  // The yard's concrete lies in a park that runs on to the horizon, so no view finds its edge.
  paint(make_scenery(s, "Park", Primitive::Plane, {0, -0.02f, 0}, {24, 1, 24}, {0.5f, 0.74f, 0.38f, 1}),
        Pattern::Grain, {0.42f, 0.64f, 0.3f, 1}, 1.2f);
  floor.add_component<BoxCollider>().friction = kFloorFriction;
  // The chalk circle the duel is played in.
  make_prop(s, "Chalk", Primitive::Disc, {0, 0.001f, -0.1f}, {1.9f, 1, 1.9f}, {0.95f, 0.95f, 0.92f, 1});
  make_prop(s, "ChalkInner", Primitive::Disc, {0, 0.002f, -0.1f}, {1.8f, 1, 1.8f},
       {0.62f, 0.6f, 0.58f, 1});
  paint(make_prop(s, "Wall", Primitive::Cube, {0, 1.5f, 4.5f}, {14, 3, 0.4f}, {0.95f, 0.6f, 0.45f, 1}),
        Pattern::Tiles, {0.85f, 0.5f, 0.38f, 1}, 0.8f);
  make_scenery(s, "WallCap", Primitive::Cube, {0, 3.05f, 4.5f}, {14.2f, 0.14f, 0.55f}, {0.99f, 0.86f, 0.75f, 1});
  make_prop(s, "WallStripe", Primitive::Cube, {0, 0.4f, 4.28f}, {14, 0.25f, 0.05f}, {1, 0.85f, 0.35f, 1});
  props::mural(s, "Mural", {{0.8f, 0.7f, 4.27f}, 0, 1, false}, 6, 2.1f);
  props::tree(s, "Tree", {{-2.8f, 0, 3.2f}, 0, 0.85f});
  props::bush(s, "Bush", {{-4.2f, 0, 3.6f}, 0, 0.9f}, 1);
  props::bush(s, "Bush", {{3.9f, 0, 3.7f}, 0, 0.8f}, 2);
  props::bench(s, "Bench", {{2.5f, 0, 3.4f}, 180}, {0.35f, 0.55f, 0.85f, 1});
  props::lamp(s, "Lamp", {{4.6f, 0, 3.0f}});
  props::fence(s, "Fence", {{-7, 0, -3.5f}, 90}, 10, {0.98f, 0.96f, 0.9f, 1});
  props::fence(s, "Fence", {{7, 0, 6.5f}, -90, 1}, 10, {0.98f, 0.96f, 0.9f, 1});
  make_prop(s, "Ball", Primitive::Sphere, {-1.8f, 0.2f, 1.2f}, {0.4f, 0.4f, 0.4f}, Palette::kPink);
  make_scenery(s, "BallStripe", Primitive::Sphere, {-1.8f, 0.2f, 1.2f}, {0.41f, 0.12f, 0.41f}, Palette::kWhite);
  // A hopscotch grid chalked on the ground beside the circle.
  for (int i = 0; i < 5; ++i) {
    const Vec3 at{-3.2f, 0.004f, -1.2f + 0.6f * static_cast<float>(i)};
    make_scenery(s, "Hopscotch", Primitive::Card, at, {0.6f, 0.1f, 0.6f}, {0.95f, 0.95f, 0.92f, 1});
    make_scenery(s, "HopscotchInside", Primitive::Card, at + Vec3{0, 0.002f, 0}, {0.52f, 0.1f, 0.52f},
                 {0.62f, 0.6f, 0.58f, 1});
  }
  surroundings(s);
}

}  // namespace scenes::slap
