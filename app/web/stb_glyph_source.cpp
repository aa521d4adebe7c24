/*
 * Reads a font file into memory and rasterizes its glyphs on request into line-high alpha bitmaps.
 * The opener returns a source only after the constructor has parsed the font and fixed the scale
 * and line metrics, which later glyph calls reuse. Each glyph is drawn into a tight ink buffer
 * first, then copied to its place in the line.
 */
#include "app/web/stb_glyph_source.h"

#include "engine/core/log.h"

// Static, so it never clashes with the system's libstb where both end up in one program.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace recess::web {

namespace {

class StbGlyphSource : public render::GlyphSource {
 public:
  // On a parse failure the metrics stay zero and glyph() must not be called; the opener checks
  // ok() for this.
  StbGlyphSource(std::vector<unsigned char> data, int base_size) : data_(std::move(data)) {
    ok_ = stbtt_InitFont(&font_, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0)) != 0;
    if (!ok_) return;
    scale_ = stbtt_ScaleForMappingEmToPixels(&font_, static_cast<float>(base_size));
    int a = 0, d = 0, gap = 0;
    stbtt_GetFontVMetrics(&font_, &a, &d, &gap);
    ascent_ = static_cast<int>(std::ceil(static_cast<float>(a) * scale_));
    // The font's descent is normally negative, so floor rounds away from the baseline as ceil does
    // for the ascent, and no partly covered row is lost.
    descent_ = static_cast<int>(std::floor(static_cast<float>(d) * scale_));
    line_skip_ = static_cast<int>(std::ceil(static_cast<float>(a - d + gap) * scale_));
  }
  bool ok() const { return ok_; }
  int ascent() const override { return ascent_; }
  int descent() const override { return descent_; }
  int line_skip() const override { return line_skip_; }

  bool glyph(char32_t c, render::GlyphBitmap& out) override {
    const int index = stbtt_FindGlyphIndex(&font_, static_cast<int>(c));
    // Index 0 is the font's missing-glyph box, reported as not found instead of drawn.
    if (index == 0 && c != 0) return false;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font_, index, &advance, &bearing);
    out.advance = std::round(static_cast<float>(advance) * scale_);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&font_, index, scale_, scale_, &x0, &y0, &x1, &y1);
    // Width, height and alpha are left as the caller passed them here, so they must start out
    // empty.
    if (x1 <= x0 || y1 <= y0) return true;  // a space: advance only
    // One line high, from the pen position to the ink's right edge or the advance.
    const int left = std::max(0, x0);
    // Ink reaching past the advance widens the bitmap, while ink left of the pen position is cut
    // off by `left`.
    const int w = std::max(static_cast<int>(out.advance), x1);
    const int h = ascent_ - descent_;
    if (w <= 0 || h <= 0) return true;
    std::vector<unsigned char> ink(static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(y1 - y0));
    stbtt_MakeGlyphBitmap(&font_, ink.data(), x1 - x0, y1 - y0, x1 - x0, scale_, scale_, index);
    out.width = w;
    out.height = h;
    out.alpha.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    // stb_truetype's y grows downward from the baseline. With ascent 30 and descent -8, h is 38: y
    // = -30 gives line_row 0, stored in row 37, and y = 7 gives line_row 37, stored in row 0. Ink
    // outside the line is skipped.
    for (int y = y0; y < y1; ++y) {
      const int line_row = ascent_ + y;  // from the top of the line
      if (line_row < 0 || line_row >= h) continue;
      for (int x = left; x < std::min(x1, w); ++x) {
        // Rows bottom-up in the atlas.
        out.alpha[static_cast<std::size_t>(h - 1 - line_row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
            ink[static_cast<std::size_t>(y - y0) * static_cast<std::size_t>(x1 - x0) + static_cast<std::size_t>(x - x0)];
      }
    }
    return true;
  }

 private:
  // font_ points into these bytes, so they must stay unchanged for as long as it is used.
  std::vector<unsigned char> data_;
  stbtt_fontinfo font_{};
  bool ok_ = false;
  float scale_ = 1;
  int ascent_ = 0, descent_ = 0, line_skip_ = 0;
};

}  // namespace

std::unique_ptr<render::GlyphSource> open_stb_glyph_source(const std::string& file, int base_size) {
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration. A file that
  // cannot be opened yields an empty vector, handled like an empty file.
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.empty()) {
    log::error("text: no font at " + file + "; texts will not show");
    return nullptr;
  }
  auto source = std::make_unique<StbGlyphSource>(std::move(data), base_size);
  if (!source->ok()) {
    log::error("text: " + file + " is not a font stb_truetype can read; texts will not show");
    return nullptr;
  }
  return source;
}

}  // namespace recess::web
