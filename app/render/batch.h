// The 2D / billboard batch: interface quads, glyphs, lines, painted marks and world labels as
// one triangle list, with the shape (rectangle, text, circle, rounded box, ring) and fill of each
// quad in its vertices. Building a batch needs no GL; BatchPass draws one.
#pragma once

#include "app/render/font_atlas.h"

#include "engine/core/math.h"

#include <string>
#include <vector>

namespace recess::render {

struct BatchVertex {
  Vec3 position;
  Vec2 uv;      // font atlas
  Vec2 local;   // 0..1 across the quad, for shapes and fills
  Vec4 color;
  Vec4 params;  // kind, fill mode, fill amount, width / height of the quad
};

enum class BatchKind { Rect = 0, Text = 1, Circle = 2, Rounded = 3, Ring = 4 };

struct Batch {
  std::vector<BatchVertex> vertices;

  void clear() { vertices.clear(); }
  bool empty() const { return vertices.empty(); }
  void add_quad(Vec3 p00, Vec3 p10, Vec3 p11, Vec3 p01, Vec2 uv0, Vec2 uv1, Color c, Vec4 params);
  // Glyph quads of `text` from `origin` (the block's top-left) along `right` and `up`; bold text
  // is drawn twice, a hair apart.
  void add_text(FontAtlas& font, const std::string& text, Vec3 origin, Vec3 right, Vec3 up,
                float px, float wrap, int align, Color c, bool bold);
};

}  // namespace recess::render
