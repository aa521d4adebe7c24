// The primitive meshes at every level of detail: coarser levels must keep the unit sizes the
// scenes are built around (a coarser head may not shrink or grow) and really be cheaper.
#include "app/desktop/meshes.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace recess::desktop {
namespace {

TEST(Meshes, EveryLevelKeepsTheUnitExtentsAndCoarserLevelsHaveFewerTriangles) {
  for (int p = 0; p < kPrimitiveCount; ++p) {
    const MeshData finest = build_mesh(static_cast<Primitive>(p), 0);
    Vec3 lo0{1e9f}, hi0{-1e9f};
    for (const MeshVertex& v : finest.vertices) {
      lo0 = glm::min(lo0, v.position);
      hi0 = glm::max(hi0, v.position);
    }
    std::size_t previous = finest.indices.size();
    for (int level = 1; level < kDetailLevels; ++level) {
      const MeshData m = build_mesh(static_cast<Primitive>(p), level);
      ASSERT_FALSE(m.indices.empty());
      EXPECT_LE(m.indices.size(), previous) << "primitive " << p << " level " << level;
      previous = m.indices.size();
      Vec3 lo{1e9f}, hi{-1e9f};
      for (const MeshVertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
      }
      // Round shapes lose a little across the facets' flats; never more than a coarse 10-gon.
      for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(lo[a], lo0[a], 0.03f) << "primitive " << p << " level " << level;
        EXPECT_NEAR(hi[a], hi0[a], 0.03f) << "primitive " << p << " level " << level;
      }
      for (std::uint16_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    }
  }
}

TEST(Meshes, DetailFallsWithSizeOnScreen) {
  EXPECT_EQ(detail_for(200.0f), 0);
  EXPECT_EQ(detail_for(40.0f), 0);
  EXPECT_GE(detail_for(15.0f), 1);
  EXPECT_EQ(detail_for(2.0f), kDetailLevels - 1);
  for (float r = 1; r < 300; r *= 1.3f) EXPECT_GE(detail_for(r), detail_for(r * 1.3f));
}

}  // namespace
}  // namespace recess::desktop
