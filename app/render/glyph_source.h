// Where the font atlas gets its glyphs from: a platform's font rasterizer (SDL2_ttf on the
// desktop, a canvas in the browser), opened at one base size in pixels.
#pragma once

#include <memory>
#include <vector>

namespace recess::render {

struct GlyphBitmap {
  float advance = 0;  // pixels at the base size
  int width = 0, height = 0;
  // width * height coverage values, rows bottom-up; empty for a blank glyph. A glyph spans the
  // whole line, from the ascent down to the descent.
  std::vector<unsigned char> alpha;
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  virtual int ascent() const = 0;     // pixels above the baseline
  virtual int descent() const = 0;    // pixels below it, negative
  virtual int line_skip() const = 0;  // pixels from one baseline to the next
  // False when the face has no such glyph.
  virtual bool glyph(char32_t c, GlyphBitmap& out) = 0;
};

}  // namespace recess::render
