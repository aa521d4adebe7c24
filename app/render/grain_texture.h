// The grain that sand, soil and grass are painted with: a small tileable texture of soft value
// noise, mipmapped, so that a ground reads as a fine soft texture near the camera, evens out to
// its average colour with distance, and never flickers from frame to frame as a per-pixel
// speckle does while the view moves. One filtered read a pixel also costs the software
// rasterizer less than hashing cells in the shader.
#pragma once

#include "app/render/gl.h"

#include <cstdint>
#include <vector>

namespace recess::render {

inline constexpr int kGrainSize = 128;  // texels along each side; the texture repeats

// The texel values, row by row: 0..255, mean about 128, tileable at kGrainSize. No GL.
std::vector<std::uint8_t> grain_texels();

class GrainTexture {
 public:
  GrainTexture() = default;
  GrainTexture(const GrainTexture&) = delete;
  GrainTexture& operator=(const GrainTexture&) = delete;
  ~GrainTexture();
  void init();  // needs a current GL context
  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
};

}  // namespace recess::render
