// The glyph atlas and text layout; see font_atlas.h.
#include "app/render/font_atlas.h"

#include "app/render/utf8.h"

#include <algorithm>

namespace recess::render {

// Rasterizes glyphs on first use into a CPU copy of the atlas and turns strings into positioned
// quads. layout asks glyph for its characters, which may write new pixels and grow the dirty
// rectangle; flush then filters the mip levels over that rectangle and uploads it. So open comes
// first, and flush has to run between layout and the draw that samples the texture.
FontAtlas::~FontAtlas() {
  if (texture_) glDeleteTextures(1, &texture_);
}

bool FontAtlas::open(std::unique_ptr<GlyphSource> source) {
  if (!source) return false;
  source_ = std::move(source);
  ascent_ = source_->ascent();
  descent_ = source_->descent();
  line_skip_ = source_->line_skip();
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Sides from 2048 down to 1 make twelve levels, the full chain that mipmapped filtering needs
  // for a complete texture.
  for (int size = kAtlasSize; size >= 1; size /= 2)
    levels_.emplace_back(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
  // Rows of the smallest levels are 2 and 1 bytes long, so the default four-byte row alignment
  // would misread them.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (std::size_t k = 0; k < levels_.size(); ++k) {
    const int size = kAtlasSize >> k;
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(k), GL_R8, size, size, 0, GL_RED,
                 GL_UNSIGNED_BYTE, levels_[k].data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

// Finds a glyph or rasterizes and packs it. The pointer leads into glyphs_, which is cleared when
// the atlas fills up, so use it before asking for another glyph.
const Glyph* FontAtlas::glyph(char32_t c) {
  if (const auto it = glyphs_.find(c); it != glyphs_.end()) return &it->second;
  if (!source_) return nullptr;
  GlyphBitmap bm;
  if (!source_->glyph(c, bm)) {
    // Stopping at '?' itself ends the recursion. The substitute is stored under '?', so a missing
    // character asks the source again each time.
    if (c == 0xFFFD || c == '?') return nullptr;
    return glyph('?');
  }
  Glyph g;
  g.advance = bm.advance;
  const int w = bm.width, h = bm.height;
  // A blank glyph such as a space skips the packing but is still stored with its advance, so it
  // moves the pen without a quad.
  if (w > 0 && h > 0 && bm.alpha.size() >= static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
    // One texel stays free at the right edge: with pen_x_ at 2000 a glyph 47 wide fits, while one
    // 48 wide starts a new row.
    if (pen_x_ + w + 1 > kAtlasSize) {
      pen_x_ = 1;
      pen_y_ += row_h_ + 2;
      row_h_ = 0;
    }
    if (pen_y_ + h + 1 > kAtlasSize) {
      // Full: start over. Glyphs already laid out this frame may show wrong for one frame.
      glyphs_.clear();
      pen_x_ = pen_y_ = 1;
      row_h_ = 0;
      for (auto& level : levels_) std::fill(level.begin(), level.end(), 0);
      // The whole atlas counts as changed, so the old glyphs also vanish from the texture and its
      // mip levels.
      dirty_lo_ = {0, 0};
      dirty_hi_ = {kAtlasSize, kAtlasSize};
      dirty_ = true;
    }
    for (int y = 0; y < h; ++y)
      std::copy_n(bm.alpha.begin() + static_cast<std::ptrdiff_t>(y) * w, w,
                  levels_[0].begin() + static_cast<std::ptrdiff_t>(pen_y_ + y) * kAtlasSize + pen_x_);
    // After a flush the old rectangle is still stored; starting afresh at this glyph keeps the
    // next upload small.
    if (!dirty_) {
      dirty_lo_ = {pen_x_, pen_y_};
      dirty_hi_ = {pen_x_ + w, pen_y_ + h};
    }
    dirty_lo_ = glm::min(dirty_lo_, glm::ivec2{pen_x_, pen_y_});
    dirty_hi_ = glm::max(dirty_hi_, glm::ivec2{pen_x_ + w, pen_y_ + h});
    const float k = 1.0f / kAtlasSize;
    g.uv0 = Vec2{static_cast<float>(pen_x_), static_cast<float>(pen_y_)} * k;
    g.uv1 = Vec2{static_cast<float>(pen_x_ + w), static_cast<float>(pen_y_ + h)} * k;
    g.size = {static_cast<float>(w), static_cast<float>(h)};
    // The bitmap reaches down to the descent, which is negative, so its bottom edge lies below the
    // baseline.
    g.offset = {0, static_cast<float>(descent_)};
    // Two empty texels between glyphs keep linear filtering at full size from picking up the
    // neighbour.
    pen_x_ += w + 2;
    row_h_ = std::max(row_h_, h);
    dirty_ = true;
  }
  return &glyphs_.emplace(c, g).first->second;
}

float FontAtlas::line_height(float px) const {
  return source_ ? px * static_cast<float>(line_skip_) / kBaseSize : px;
}

std::vector<GlyphQuad> FontAtlas::layout(std::string_view text, float px, float wrap, int align,
                                         Vec2& size) {
  std::vector<GlyphQuad> quads;
  size = {0, 0};
  if (!source_) return quads;
  const float k = px / kBaseSize;
  const float lh = line_height(px);
  // Break into lines: at newlines, and where a line would overflow the wrap width (at the last
  // space when there is one, anywhere in CJK runs).
  std::vector<std::vector<char32_t>> lines(1);
  std::vector<float> widths(1, 0);
  for (char32_t c : decode_utf8(text)) {
    if (c == '\n') {
      lines.emplace_back();
      widths.push_back(0);
      continue;
    }
    const Glyph* g = glyph(c);
    const float adv = g ? g->advance * k : 0;
    auto& line = lines.back();
    // The 0.1% of slack stops rounding from breaking a line that just fits. A space never starts a
    // new line, and an empty line takes any character, however wide.
    if (wrap > 0 && widths.back() + adv > wrap * 1.001f && !line.empty() && c != ' ') {
      std::vector<char32_t> carry;
      const auto sp = std::find(line.rbegin(), line.rend(), U' ');
      // sp.base() points just past the last space. With "ab cd" and a coming 'e', "cd" is carried
      // over, the space is dropped, and the next line becomes "cde". When the space ends the line,
      // nothing is carried and the space stays.
      if (sp != line.rend() && sp.base() != line.end()) {
        carry.assign(sp.base(), line.end());
        line.erase(sp.base() - 1, line.end());
      }
      float w = 0;
      for (char32_t cc : line) w += glyph(cc) ? glyph(cc)->advance * k : 0;
      widths.back() = w;
      lines.push_back(carry);
      float cw = 0;
      for (char32_t cc : carry) cw += glyph(cc) ? glyph(cc)->advance * k : 0;
      widths.push_back(cw);
    }
    lines.back().push_back(c);
    widths.back() += adv;
  }
  for (float w : widths) size.x = std::max(size.x, w);
  // Empty text still has one line, so its size is zero wide and one line high.
  size.y = lh * static_cast<float>(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Lines align within the widest line, not within wrap. With a widest line of 100, a line of 60
    // starts at 0, 20 or 40.
    float x = align == 0 ? 0 : align == 1 ? (size.x - widths[i]) / 2 : size.x - widths[i];
    const float baseline = -(static_cast<float>(i) * lh) - static_cast<float>(ascent_) * k;
    for (char32_t c : lines[i]) {
      // Looked up again because measuring later characters may have cleared the atlas and moved
      // this glyph.
      const Glyph* g = glyph(c);
      if (!g) continue;
      if (g->size.x > 0) {
        const Vec2 p0{x + g->offset.x * k, baseline + g->offset.y * k};
        quads.push_back({p0, p0 + g->size * k, g->uv0, g->uv1});
      }
      x += g->advance * k;
    }
  }
  return quads;
}

// The mip levels are box-filtered here, over the rectangle that changed, and only that much is
// uploaded: generating them on the GL side rebuilds all eleven levels of the whole atlas for
// each new glyph, which on a software rasterizer costs a visible hitch (and most of start-up).
void FontAtlas::flush() {
  if (!dirty_ || !texture_) return;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glm::ivec2 lo = dirty_lo_, hi = dirty_hi_;
  for (std::size_t k = 0; k < levels_.size(); ++k) {
    const int size = kAtlasSize >> k;
    if (k > 0) {
      // Halving rounds outwards so no changed texel is missed: a span from 5 up to 7 becomes 2 up
      // to 4, which reads source texels 4 to 7.
      lo /= 2;
      hi = (hi + 1) / 2;
      const std::vector<unsigned char>& src = levels_[k - 1];
      std::vector<unsigned char>& dst = levels_[k];
      const int src_size = size * 2;
      for (int y = lo.y; y < hi.y; ++y)
        for (int x = lo.x; x < hi.x; ++x) {
          const auto at = [&](int xx, int yy) {
            return static_cast<int>(src[static_cast<std::size_t>(yy) * static_cast<std::size_t>(src_size) +
                                        static_cast<std::size_t>(xx)]);
          };
          const int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
          // Adding 2 rounds to nearest, so a sum of 6 gives 2; four texels of 255 still give 255.
          dst[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] =
              static_cast<unsigned char>((sum + 2) / 4);
        }
    }
    // Source rows lie a full level width apart, though only the rectangle's width is read from
    // each.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, size);
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(k), lo.x, lo.y, hi.x - lo.x, hi.y - lo.y, GL_RED,
                    GL_UNSIGNED_BYTE,
                    levels_[k].data() + static_cast<std::size_t>(lo.y) * static_cast<std::size_t>(size) +
                        static_cast<std::size_t>(lo.x));
  }
  // Row length is global GL state and would skew later texture uploads if left set.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  dirty_ = false;
}

}  // namespace recess::render
