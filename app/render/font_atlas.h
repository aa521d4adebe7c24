// Text: glyphs from a platform's GlyphSource rasterized once at one base size into a
// single-channel atlas texture, and laid out into quads at any size.
// Depends on GL. Limits: one face, no kerning, no shaping (Latin and CJK need none); a full
// atlas is cleared and refilled on demand.
#pragma once

#include "app/render/gl.h"
#include "app/render/glyph_source.h"

#include "engine/core/math.h"

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace recess::render {

struct Glyph {
  Vec2 uv0{0, 0}, uv1{0, 0};  // atlas rectangle
  Vec2 size{0, 0};            // pixels at the base size (0 for a blank glyph)
  Vec2 offset{0, 0};          // from the pen on the baseline to the bottom-left corner, base pixels
  float advance = 0;  // base pixels
};

struct GlyphQuad {
  Vec2 p0, p1;  // bottom-left and top-right, in layout units (y up)
  Vec2 uv0, uv1;
};

class FontAtlas {
 public:
  static constexpr int kBaseSize = 64;
  static constexpr int kAtlasSize = 2048;

  FontAtlas() = default;
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Takes the glyph source and makes the texture; false when there is no source, in which case
  // text draws nothing. Needs a current GL context.
  bool open(std::unique_ptr<GlyphSource> source);
  bool ready() const { return source_ != nullptr; }
  GLuint texture() const { return texture_; }

  // Lays a string out at `px` pixels per line, lines centred or aligned inside a box of width
  // `wrap` (0: no wrapping). Quads are relative to the top-left of the text block; the block's
  // size is returned through `size`.
  std::vector<GlyphQuad> layout(std::string_view text, float px, float wrap, int align,
                                Vec2& size);
  float line_height(float px) const;
  // Uploads glyphs rasterized since the last call, with their mip levels.
  void flush();

 private:
  const Glyph* glyph(char32_t c);

  std::unique_ptr<GlyphSource> source_;
  GLuint texture_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
  int pen_x_ = 1, pen_y_ = 1, row_h_ = 0;
  int ascent_ = 0, descent_ = 0, line_skip_ = 0;
  bool dirty_ = false;
  // The atlas's mip levels as the texture holds them (level 0 first), and the rectangle of
  // level 0 written since the last flush.
  std::vector<std::vector<unsigned char>> levels_;
  glm::ivec2 dirty_lo_{0, 0}, dirty_hi_{0, 0};
};

}  // namespace recess::render
