// The grounds' grain is soft and tiles: neighbouring texels, across the wrap too, differ by
// little (no speckle that flickers as the view moves), and its mean sits mid-way so that a
// pattern's colour keeps its weight on every ground.
#include "app/render/grain_texture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace recess::render {
namespace {

TEST(GrainTexture, IsSoftAndTiles) {
  const std::vector<std::uint8_t> t = grain_texels();
  ASSERT_EQ(t.size(), static_cast<std::size_t>(kGrainSize * kGrainSize));
  auto at = [&](int x, int y) {
    return static_cast<int>(t[static_cast<std::size_t>(((y + kGrainSize) % kGrainSize) * kGrainSize +
                                                       (x + kGrainSize) % kGrainSize)]);
  };
  long sum = 0;
  int largest_step = 0;
  for (int y = 0; y < kGrainSize; ++y)
    for (int x = 0; x < kGrainSize; ++x) {
      sum += at(x, y);
      largest_step = std::max({largest_step, std::abs(at(x + 1, y) - at(x, y)), std::abs(at(x, y + 1) - at(x, y))});
    }
  EXPECT_LT(largest_step, 64) << "a step that large reads as a speckle";
  const double mean = static_cast<double>(sum) / static_cast<double>(t.size());
  EXPECT_GT(mean, 100);
  EXPECT_LT(mean, 156);
}

}  // namespace
}  // namespace recess::render
