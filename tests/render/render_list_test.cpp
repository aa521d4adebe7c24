// The render list without GL: what the camera cannot see is left out, opaque slots and their
// instances run front to back, far round shapes get coarser meshes, transparent and backdrop
// meshes go to their own lists, outlines follow their material; and the shadow cache key
// changes when a caster moves and only then.
#include "app/render/render_list.h"
#include "app/render/shadow_pass.h"

#include "engine/fx/mesh_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace recess::render {
namespace {

class RenderListTest : public ::testing::Test {
 protected:
  RenderListTest() {
    camera = &scene.create("Main Camera").add_component<Camera>();  // at the origin, along +Z
  }
  MeshRenderer& add(Primitive p, Vec3 at, Color c = {1, 1, 1, 1}, Vec3 scale = Vec3{1},
                    const std::string& shader = "Standard") {
    GameObject& o = scene.create("Mesh");
    o.transform().set_position(at);
    o.transform().set_local_scale(scale);
    MeshRenderer& mr = o.add_component<MeshRenderer>();
    mr.mesh = p;
    mr.material = make_material(c, shader);
    return mr;
  }
  void build(bool outlines = true) {
    const Mat4 proj = projection(*camera, 540.0f / 960.0f);
    view_proj = proj * camera->view_matrix();
    build_render_list(scene, view_proj, proj[1][1] * 0.5f * 960, outlines, list);
  }
  std::size_t count(ListKind kind) const {
    std::size_t n = 0;
    for (const auto& pattern : list.lists[kind])
      for (const auto& l : pattern) n += l.size();
    return n;
  }
  // Every instance of a list kind, as (slot, z of its position), in drawing order.
  std::vector<std::pair<int, float>> drawn(ListKind kind) const {
    std::vector<std::pair<int, float>> out;
    for (int slot : list.slot_order)
      for (const auto& pattern : list.lists[kind])
        for (const Instance& i : pattern[static_cast<std::size_t>(slot)]) out.emplace_back(slot, i.model[3].z);
    return out;
  }

  Scene scene{"Render", 0};
  Camera* camera = nullptr;
  Mat4 view_proj{1};
  RenderList list;
};

TEST_F(RenderListTest, LeavesOutWhatLiesOutsideTheViewButKeepsItsShadow) {
  add(Primitive::Cube, {0, 0, 10});
  add(Primitive::Cube, {0, 0, -10});    // behind the camera
  add(Primitive::Cube, {200, 0, 10});   // far to the side
  add(Primitive::Sphere, {0, 0, 5000}); // beyond the far clip
  add(Primitive::Cube, {0, 0, 0.1f}, {1, 1, 1, 1}, Vec3{0.1f});  // in front of the near clip
  build();
  EXPECT_EQ(count(kOpaque), 1u);
  EXPECT_EQ(list.casters.size(), 5u) << "casters out of view still cast into it";
}

TEST_F(RenderListTest, OpaquesRunFrontToBackWithinAndAcrossSlots) {
  add(Primitive::Cube, {0, 0, 30});
  add(Primitive::Cube, {0, 0, 10});
  add(Primitive::Cylinder, {0, 0, 20});
  add(Primitive::Cube, {0, 0, 50});
  add(Primitive::Cylinder, {0, 0, 5});
  build();
  const auto order = drawn(kOpaque);
  ASSERT_EQ(order.size(), 5u);
  EXPECT_FLOAT_EQ(order.front().second, 5) << "the nearest slot goes first";
  float slot_nearest = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const bool slot_start = i == 0 || order[i].first != order[i - 1].first;
    if (slot_start) {
      EXPECT_GE(order[i].second, slot_nearest) << "slots by their nearest instance";
      slot_nearest = order[i].second;
    } else {
      EXPECT_GT(order[i].second, order[i - 1].second) << "instances near to far within a slot";
    }
  }
}

TEST_F(RenderListTest, FarRoundShapesGetCoarserMeshes) {
  const struct {
    Primitive mesh;
    float near_z, far_z;
  } cases[] = {
      {Primitive::Sphere, 2, 300},
      {Primitive::Capsule, 2, 300},
      {Primitive::Cylinder, 3, 200},
  };
  for (const auto& c : cases) {
    MeshRenderer& near = add(c.mesh, {0, 0, c.near_z});
    MeshRenderer& far = add(c.mesh, {0, 0, c.far_z});
    build();
    int near_slot = -1, far_slot = -1;
    for (int s = 0; s < kMeshSlots; ++s)
      for (const Instance& i : list.lists[kOpaque][kUnpatterned][static_cast<std::size_t>(s)])
        (i.model[3].z == c.near_z ? near_slot : far_slot) = s;
    const int base = static_cast<int>(c.mesh) * kDetailLevels;
    EXPECT_EQ(near_slot, base) << static_cast<int>(c.mesh);
    EXPECT_GT(far_slot, base) << static_cast<int>(c.mesh);
    EXPECT_LT(far_slot, base + kDetailLevels);
    scene.destroy(near.game_object());
    scene.destroy(far.game_object());
    scene.collect_garbage();
  }
}

TEST_F(RenderListTest, TransparentBackdropAndOutlinedMeshesGoToTheirLists) {
  add(Primitive::Cube, {0, 0, 10});                                  // opaque
  add(Primitive::Sphere, {1, 0, 10}, {1, 1, 1, 0.5f});               // transparent
  add(Primitive::Plane, {0, -1, 10});                                // backdrop
  add(Primitive::Cube, {0, -2, 40}, {1, 1, 1, 1}, Vec3{30, 1, 30});  // a huge ground: backdrop
  MeshRenderer& figure = add(Primitive::Capsule, {-1, 0, 10}, {1, 1, 1, 1}, Vec3{1}, "Outlined");
  figure.material->set_color("_OutlineColor", {1, 0, 0, 1});
  // Far off, its outline would be a small fraction of a pixel: drawn without.
  add(Primitive::Capsule, {0, 0, 150}, {1, 1, 1, 1}, Vec3{0.2f}, "Outlined");
  build();
  EXPECT_EQ(count(kOpaque), 3u);
  EXPECT_EQ(count(kTransparent), 1u);
  EXPECT_EQ(count(kBackdrop), 2u);
  ASSERT_EQ(count(kOutline), 1u);
  const auto outline = drawn(kOutline);
  const Instance& shell = list.lists[kOutline][kUnpatterned][static_cast<std::size_t>(outline[0].first)][0];
  EXPECT_EQ(shell.color, Vec4(1, 0, 0, 1));
  EXPECT_GT(shell.extra.y, 0.0f);
  // Neither the transparent sphere nor the grounds cast; the plane never does.
  EXPECT_EQ(list.casters.size(), 3u);
  build(/*outlines=*/false);
  EXPECT_EQ(count(kOutline), 0u);
}

TEST_F(RenderListTest, ShadowKeyChangesWhenACasterMovesAndOnlyThen) {
  add(Primitive::Cube, {0, 0, 10});
  MeshRenderer& mover = add(Primitive::Sphere, {1, 0, 12});
  add(Primitive::Plane, {0, -1, 10});
  const Vec3 light = glm::normalize(Vec3{0.3f, -1, 0.4f});
  const auto key = [&] {
    build();
    ShadowFit fit;
    fit_shadow(list, light, camera->transform().position(), kForward, 30, 1024, fit);
    return shadow_key(fit);
  };
  const auto still = key();
  EXPECT_EQ(key(), still) << "an unchanged scene keeps its key";
  camera->transform().set_position({0.5f, 0.2f, 0});
  EXPECT_EQ(key(), still) << "the camera alone does not change what the map holds";
  mover.transform().set_position({1, 0, 12.01f});
  const auto moved = key();
  EXPECT_NE(moved, still);
  mover.game_object().set_active(false);
  EXPECT_NE(key(), moved) << "a caster that goes changes the key";
}

TEST(ShadowCache, KeepsTheMapWhileStillAndForIntervalFramesWhileMoving) {
  ShadowCache cache;
  const Mat4 a(1), b = glm::translate(Mat4(1), Vec3{1, 0, 0});
  EXPECT_TRUE(cache.decide(1, a, 1024, 2));   // first map
  EXPECT_FALSE(cache.decide(1, b, 1024, 2));  // same key: kept, with the view it was drawn with
  EXPECT_EQ(cache.light_vp(), a);
  EXPECT_FALSE(cache.decide(2, b, 1024, 2));  // moved: kept one frame at interval 2
  EXPECT_TRUE(cache.decide(3, b, 1024, 2));   // then redrawn
  EXPECT_EQ(cache.light_vp(), b);
  EXPECT_TRUE(cache.decide(4, b, 1024, 1));   // interval 1 redraws every change
  EXPECT_TRUE(cache.decide(4, b, 2048, 1));   // a new map size always redraws
  cache.forget();                             // the map is gone (another scene, none drawn)
  EXPECT_TRUE(cache.decide(4, b, 2048, 2));   // so even a still scene draws one
}

}  // namespace
}  // namespace recess::render

namespace recess::render {
namespace {

TEST_F(RenderListTest, SurfacePatternsReachTheirInstancesInTheirPatternsList) {
  const struct {
    float pattern;
    bool colour_given;
    float want_kind;  // 0: no pattern drawn
  } cases[] = {
      {0, false, 0}, {1, false, 1}, {2, true, 2}, {3, false, 3}, {7, false, 0}, {-1, false, 0},
  };
  for (const auto& c : cases) {
    MeshRenderer& ground = add(Primitive::Plane, {0, -1, 10}, {0.5f, 0.5f, 0.5f, 1});
    ground.material->set_float("_Pattern", c.pattern);
    ground.material->set_float("_PatternScale", 2);
    if (c.colour_given) ground.material->set_color("_PatternColor", {1, 1, 1, 1});
    build();
    ASSERT_EQ(count(kBackdrop), 1u);
    // Each pattern is drawn by a program of its own, from a list of its own.
    const Instance* inst = nullptr;
    for (const auto& l : list.lists[kBackdrop][static_cast<std::size_t>(c.want_kind)])
      if (!l.empty()) inst = &l[0];
    ASSERT_NE(inst, nullptr) << c.pattern;
    EXPECT_EQ(inst->extra.z, c.want_kind) << c.pattern;
    if (c.want_kind > 0) {
      EXPECT_FLOAT_EQ(inst->extra.w, 2);
      // Without a colour of its own the pattern is a darker shade of the surface.
      EXPECT_EQ(inst->pattern_color, c.colour_given ? Vec4(1, 1, 1, 1) : Vec4(0.35f, 0.35f, 0.35f, 1));
    }
    scene.destroy(ground.game_object());
    scene.collect_garbage();
  }
}

TEST_F(RenderListTest, UnlitMaterialsIgnorePatterns) {
  MeshRenderer& sign = add(Primitive::Cube, {0, 0, 10}, {1, 1, 1, 1}, Vec3{1}, "Unlit");
  sign.material->set_float("_Pattern", 2);
  build();
  ASSERT_EQ(count(kOpaque), 1u);
  std::size_t plain = 0;
  for (const auto& l : list.lists[kOpaque][kUnpatterned]) plain += l.size();
  EXPECT_EQ(plain, 1u);
}

}  // namespace
}  // namespace recess::render
