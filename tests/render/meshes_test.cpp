// The primitive meshes at every level of detail: coarser levels must keep the unit sizes the
// scenes are built around (a coarser head may not shrink or grow) and really be cheaper.
#include "app/render/meshes.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

namespace recess::render {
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

// A triangle without area draws nothing yet costs the software rasterizer a transform and a
// set-up, as the slivers at a lathed shape's poles did.
TEST(Meshes, NoLevelHasTrianglesWithoutArea) {
  for (int p = 0; p < kPrimitiveCount; ++p) {
    for (int level = 0; level < kDetailLevels; ++level) {
      const MeshData m = build_mesh(static_cast<Primitive>(p), level);
      for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position;
        const Vec3 c = m.vertices[m.indices[t + 2]].position;
        ASSERT_GT(glm::length(glm::cross(b - a, c - a)), 1e-6f)
            << "primitive " << p << " level " << level << " triangle " << t / 3;
      }
    }
  }
}

// The level chosen for a round shape keeps its silhouette within about a pixel of the circle:
// an n-gon of radius r strays r (1 - cos(pi / n)) from it (24, 16, 12, 10 and 8 segments by
// level).
TEST(Meshes, DetailFallsWithSizeOnScreenWithinAPixel) {
  const int segments[kDetailLevels] = {24, 16, 12, 10, 8};
  EXPECT_EQ(detail_for(200.0f), 0);
  EXPECT_EQ(detail_for(2.0f), kDetailLevels - 1);
  for (float r = 1; r < 300; r *= 1.1f) {
    EXPECT_GE(detail_for(r), detail_for(r * 1.1f)) << r << " px";
    const int level = detail_for(r);
    const float error = r * (1 - std::cos(3.14159265f / static_cast<float>(segments[level])));
    if (level > 0) { EXPECT_LE(error, 1.05f) << r << " px at level " << level; }
  }
}

}  // namespace
}  // namespace recess::render
