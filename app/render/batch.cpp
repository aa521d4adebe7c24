// Quads and glyph runs; see batch.h.
#include "app/render/batch.h"

namespace recess::render {

// Turns quads and laid-out text into triangle-list vertices appended to the batch. Text first goes
// through the font atlas's layout, then each glyph rectangle is placed along the right and up axes
// and passed on to add_quad. A quad becomes six vertices that share one colour and one params
// value, and BatchPass relies on both when it splits the batch into runs.
void Batch::add_quad(Vec3 p00, Vec3 p10, Vec3 p11, Vec3 p01, Vec2 uv0, Vec2 uv1, Color c,
                     Vec4 params) {
  const Vec4 col{c.r, c.g, c.b, c.a};
  const BatchVertex a{p00, {uv0.x, uv0.y}, {0, 0}, col, params};
  const BatchVertex b{p10, {uv1.x, uv0.y}, {1, 0}, col, params};
  const BatchVertex cc{p11, {uv1.x, uv1.y}, {1, 1}, col, params};
  const BatchVertex d{p01, {uv0.x, uv1.y}, {0, 1}, col, params};
  vertices.insert(vertices.end(), {a, b, cc, a, cc, d});
}

void Batch::add_text(FontAtlas& font, const std::string& text, Vec3 origin, Vec3 right, Vec3 up,
                     float px, float wrap, int align, Color c, bool bold) {
  Vec2 size;
  const auto quads = font.layout(text, px, wrap, align, size);
  const Vec4 params{static_cast<float>(BatchKind::Text), 0, 1, 1};
  const int passes = bold ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    // The second bold pass moves 3.5% of the text size along right, so at px 40 it lands 1.4 units
    // beside the first.
    const Vec3 o = origin + right * (static_cast<float>(pass) * px * 0.035f);
    for (const GlyphQuad& g : quads) {
      const Vec3 p00 = o + right * g.p0.x + up * g.p0.y;
      const Vec3 p10 = o + right * g.p1.x + up * g.p0.y;
      const Vec3 p11 = o + right * g.p1.x + up * g.p1.y;
      const Vec3 p01 = o + right * g.p0.x + up * g.p1.y;
      add_quad(p00, p10, p11, p01, g.uv0, g.uv1, c, params);
    }
  }
}

}  // namespace recess::render
