// The grounds' grain; see grain_texture.h.
#include "app/render/grain_texture.h"

#include <algorithm>
#include <cmath>

namespace recess::render {

namespace {

// A fixed hash of a lattice point, wrapped at `period` so that the noise tiles.
float lattice(int x, int y, int period) {
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(period) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// Value noise with smooth steps between lattice points `cell` texels apart.
float value_noise(int x, int y, int cell) {
  const int period = kGrainSize / cell;
  const float fx = static_cast<float>(x) / static_cast<float>(cell);
  const float fy = static_cast<float>(y) / static_cast<float>(cell);
  const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  auto smooth = [](float t) { return t * t * (3 - 2 * t); };
  const float tx = smooth(fx - static_cast<float>(ix)), ty = smooth(fy - static_cast<float>(iy));
  const float a = lattice(ix, iy, period), b = lattice(ix + 1, iy, period);
  const float c = lattice(ix, iy + 1, period), d = lattice(ix + 1, iy + 1, period);
  return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

}  // namespace

std::vector<std::uint8_t> grain_texels() {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kGrainSize * kGrainSize));
  for (int y = 0; y < kGrainSize; ++y)
    for (int x = 0; x < kGrainSize; ++x) {
      // Broad patches, smaller clumps and a fine grain, each softer than the one before.
      const float n = 0.45f * value_noise(x, y, 32) + 0.33f * value_noise(x, y, 8) +
                      0.22f * value_noise(x, y, 2);
      out[static_cast<std::size_t>(y * kGrainSize + x)] =
          static_cast<std::uint8_t>(std::clamp(std::lround(n * 255.0f), 0l, 255l));
    }
  return out;
}

GrainTexture::~GrainTexture() {
  if (id_) glDeleteTextures(1, &id_);
}

void GrainTexture::init() {
  const std::vector<std::uint8_t> texels = grain_texels();
  glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kGrainSize, kGrainSize, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  // The nearer of two levels, filtered within it: half the reads of blending two levels, and a
  // level's step hardly shows in a pattern this soft.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace recess::render
