// Draws a Batch: one vertex buffer, the font atlas (or a white texel in its place), and runs of
// quads in batch order, each with the cheapest program variant that draws it exactly.
#pragma once

#include "app/render/batch.h"
#include "app/render/gl.h"

#include <array>

namespace recess::render {

class BatchPass {
 public:
  BatchPass() = default;
  ~BatchPass();
  BatchPass(const BatchPass&) = delete;
  BatchPass& operator=(const BatchPass&) = delete;

  bool init();  // needs a current GL context; false when the shaders do not build
  // Draws and clears the batch; depth tested (never written) for the world's quads.
  void draw(Batch& batch, const Mat4& transform, bool depth_test, FontAtlas& font);

 private:
  // Plain rectangles, glyphs, rounded boxes, circles and rings, and every shape and fill; see
  // batch.frag.
  enum Variant { kPlain = 0, kGlyphs = 1, kRounded = 2, kDiscs = 3, kShapes = 4, kVariants = 5 };
  struct Program {
    GLuint id = 0;
    GLint transform = -1, font = -1;
  };
  static Variant variant_for(const BatchVertex& v);
  std::array<Program, kVariants> programs_{};
  GLuint vao_ = 0, vbo_ = 0, white_ = 0;
};

}  // namespace recess::render
