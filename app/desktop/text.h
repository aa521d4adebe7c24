// Text through SDL2_ttf: a CJK-capable font found through the "font" setting (RECESS_FONT) or
// fontconfig, glyphs rasterized once at one base size into a single-channel atlas texture and
// laid out into quads at any size. Also UTF-8 decoding.
// Depends on SDL2_ttf, fontconfig (when built with it) and GL. Limits: one face, no kerning, no
// shaping (Latin and CJK need none); a full atlas is cleared and refilled on demand.
#pragma once

#include "engine/core/math.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace recess::desktop {

std::vector<char32_t> decode_utf8(std::string_view s);

// The font file to use: the setting when given, else fontconfig's best CJK match, else a known
// Debian path; empty when none exists.
std::string find_font_file();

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

  // Opens the font and makes the texture; false (after one error line naming the setting) when
  // no font can be opened, in which case text draws nothing.
  bool open();
  bool ready() const { return font_ != nullptr; }
  GLuint texture() const { return texture_; }

  // Lays a string out at `px` pixels per line, lines centred or aligned inside a box of width
  // `wrap` (0: no wrapping). Quads are relative to the top-left of the text block; the block's
  // size is returned through `size`.
  std::vector<GlyphQuad> layout(std::string_view text, float px, float wrap, int align,
                                Vec2& size);
  float line_height(float px) const;
  // Uploads glyphs rasterized since the last call (and rebuilds the mipmaps).
  void flush();

 private:
  const Glyph* glyph(char32_t c);

  TTF_Font* font_ = nullptr;
  GLuint texture_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
  int pen_x_ = 1, pen_y_ = 1, row_h_ = 0;
  int ascent_ = 0, descent_ = 0, line_skip_ = 0;
  bool dirty_ = false;
};

}  // namespace recess::desktop
