// Float properties: a missing one reads as the fallback, and a renderer's own copy starts with
// the shared material's floats and changes apart from it.
#include "engine/fx/material.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

namespace recess {
namespace {

TEST(MaterialFloats, FallbackAndOwnCopies) {
  Scene scene{"Materials", 0};
  MaterialPtr shared = make_material({1, 1, 1, 1});
  EXPECT_EQ(shared->get_float("_Pattern"), 0);
  EXPECT_EQ(shared->get_float("_PatternScale", 1), 1);
  shared->set_float("_Pattern", 2);
  shared->set_float("_PatternScale", 0.5f);
  EXPECT_EQ(shared->get_float("_Pattern", 9), 2);

  MeshRenderer& a = scene.create("A").add_component<MeshRenderer>();
  MeshRenderer& b = scene.create("B").add_component<MeshRenderer>();
  a.material = shared;
  b.material = shared;
  a.own_material().set_float("_PatternScale", 3);
  EXPECT_EQ(a.material->get_float("_Pattern"), 2) << "the copy keeps the shared floats";
  EXPECT_EQ(a.material->get_float("_PatternScale"), 3);
  EXPECT_EQ(b.material->get_float("_PatternScale"), 0.5f) << "the shared material is untouched";
}

}  // namespace
}  // namespace recess
