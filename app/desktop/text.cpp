// Font lookup, glyph atlas and text layout; see text.h.
#include "app/desktop/text.h"

#include "engine/core/log.h"
#include "engine/services/settings.h"

#include <SDL.h>
#include <SDL_ttf.h>
#ifdef RECESS_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <filesystem>

namespace recess::desktop {

// Reads one code point per round. Bad input never stops it: each byte that can't start or complete
// a sequence yields U+FFFD and the scan moves on by one byte.
std::vector<char32_t> decode_utf8(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of continuation bytes: 110 means 1, 1110 means 2,
    // 11110 means 3. A continuation byte in lead position, or any other pattern, gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // This also catches a sequence cut off by the end of the string, before the loop below could
    // read past it. For the two bytes E4 B8, 0 + 2 >= 2 holds, so each becomes a replacement mark.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
      out.push_back(0xFFFD);  // a stray byte shows as a replacement mark, never breaks the rest
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes.
    // E4 B8 AD starts as 4, becomes 0x138 and ends as 0x4E2D.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: C3
      // 41 gives a mark and then 'A'.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::string find_font_file() {
  const std::string set = settings::get("font");
  if (!set.empty()) return set;
#ifdef RECESS_HAVE_FONTCONFIG
  if (FcInit()) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    // Runs after the config's own substitutions, so defaults fill only what those left open; the
    // match needs both.
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::string path;
    if (match) {
      FcChar8* file = nullptr;
      FcLangSet* langs = nullptr;
      // Only a face that really covers Chinese will do; fontconfig otherwise returns any face.
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
          FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
          FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) != FcLangDifferentLang)
        path = reinterpret_cast<const char*>(file);
      // Frees the string that file points to, hence the copy into path above.
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    if (!path.empty()) return path;
  }
#endif
  for (const char* p : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"}) {
    std::error_code ec;
    if (std::filesystem::exists(p, ec)) return p;
  }
  return {};
}

// Needs the GL context still current if a texture was made, and SDL_ttf still running if a font
// was opened.
FontAtlas::~FontAtlas() {
  if (font_) TTF_CloseFont(font_);
  if (texture_) glDeleteTextures(1, &texture_);
}

bool FontAtlas::open() {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    log::error(std::string("text: SDL_ttf does not start: ") + TTF_GetError());
    return false;
  }
  const std::string file = find_font_file();
  if (!file.empty()) font_ = TTF_OpenFont(file.c_str(), kBaseSize);
  if (!font_) {
    log::error("text: no usable CJK font" + (file.empty() ? std::string() : " at " + file) +
               "; set the \"font\" setting (" + settings::env_name("font") +
               ") to a font file such as /usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    return false;
  }
  ascent_ = TTF_FontAscent(font_);
  descent_ = TTF_FontDescent(font_);
  line_skip_ = TTF_FontLineSkip(font_);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  std::vector<unsigned char> zero(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
  // Rows are tightly packed single bytes. Under GL's default alignment of 4, a glyph 61 pixels
  // wide would be read as 64 bytes per row and come out skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
               zero.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The minifying filter reads mipmaps, and a texture without its full chain is incomplete and
  // can't be sampled properly.
  glGenerateMipmap(GL_TEXTURE_2D);
  return true;
}

// Returns the cached glyph or rasterizes it at the pen, filling the atlas in rows from low v
// upwards. The map keeps its elements in place as it grows, but a full atlas clears it, so don't
// hold the pointer across another call.
const Glyph* FontAtlas::glyph(char32_t c) {
  if (const auto it = glyphs_.find(c); it != glyphs_.end()) return &it->second;
  if (!font_) return nullptr;
  Glyph g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  if (TTF_GlyphMetrics32(font_, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &adv) != 0) {
    // A character the font lacks borrows '?' and is not cached under its own code. The test ends
    // the recursion when '?' itself is lacking; null then means no quad and no advance.
    if (c == 0xFFFD || c == '?') return nullptr;
    return glyph('?');
  }
  g.advance = static_cast<float>(adv);
  SDL_Surface* rendered = c == ' ' ? nullptr
      : TTF_RenderGlyph32_Blended(font_, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
  if (rendered) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    const int w = s->w, h = s->h;
    // Starts a new row when the glyph and a one-pixel margin don't fit: at pen 1990, a width of 60
    // gives 2051 > 2048. The row height is that of its tallest glyph so far.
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
      std::vector<unsigned char> zero(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
      glBindTexture(GL_TEXTURE_2D, texture_);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kAtlasSize, kAtlasSize, GL_RED, GL_UNSIGNED_BYTE,
                      zero.data());
    }
    std::vector<unsigned char> alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(s->pixels) + y * s->pitch);
      // Atlas rows go bottom-up, so that v grows with y as everything else here does.
      for (int x = 0; x < w; ++x)
        alpha[static_cast<std::size_t>((h - 1 - y) * w + x)] = static_cast<unsigned char>(row[x] >> 24);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, pen_x_, pen_y_, w, h, GL_RED, GL_UNSIGNED_BYTE, alpha.data());
    const float k = 1.0f / kAtlasSize;
    g.uv0 = Vec2{static_cast<float>(pen_x_), static_cast<float>(pen_y_)} * k;
    g.uv1 = Vec2{static_cast<float>(pen_x_ + w), static_cast<float>(pen_y_ + h)} * k;
    g.size = {static_cast<float>(w), static_cast<float>(h)};
    // The rendered surface spans the whole line height, from the ascent down to the descent.
    g.offset = {0, static_cast<float>(descent_)};
    // The two-pixel gap keeps linear filtering from picking up the neighbouring glyph.
    pen_x_ += w + 2;
    row_h_ = std::max(row_h_, h);
    dirty_ = true;
  }
  // Blank glyphs are cached too, with size 0 and only an advance.
  return &glyphs_.emplace(c, g).first->second;
}

// Scales the font's line skip from the base size: a skip of 80 at px 32 gives 40. Without a font
// it is px itself.
float FontAtlas::line_height(float px) const {
  return font_ ? px * static_cast<float>(line_skip_) / kBaseSize : px;
}

// Works in two passes: first it splits the text into lines and measures them, then it places quads
// once the widest line is known. Widths and offsets are base pixels times k, so px 32 halves them.
std::vector<GlyphQuad> FontAtlas::layout(std::string_view text, float px, float wrap, int align,
                                         Vec2& size) {
  std::vector<GlyphQuad> quads;
  size = {0, 0};
  if (!font_) return quads;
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
    // The small tolerance stops rounding from breaking a line that just fits. A space never starts
    // a new line but hangs past the edge, and a non-empty line is required so that one oversized
    // glyph can't break for ever.
    if (wrap > 0 && widths.back() + adv > wrap * 1.001f && !line.empty() && c != ' ') {
      std::vector<char32_t> carry;
      const auto sp = std::find(line.rbegin(), line.rend(), U' ');
      // With equal advances and room for four, "ab cd" overflows at 'd': "c" is carried over, the
      // space is dropped, and the lines become "ab" and "cd". If the space is last, or there is
      // none, nothing is carried.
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
  size.y = lh * static_cast<float>(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Alignment is against the widest line, not the wrap width: 0 is left, 1 centred, anything
    // else right.
    float x = align == 0 ? 0 : align == 1 ? (size.x - widths[i]) / 2 : size.x - widths[i];
    // The origin is the block's top-left with y up, so baselines are negative, the first one
    // ascent below the top.
    const float baseline = -(static_cast<float>(i) * lh) - static_cast<float>(ascent_) * k;
    for (char32_t c : lines[i]) {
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

// Rasterizing writes only the full-size level, so smaller text would sample stale mipmaps without
// this. Waiting for the flag rebuilds them once for many new glyphs.
void FontAtlas::flush() {
  if (!dirty_ || !texture_) return;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glGenerateMipmap(GL_TEXTURE_2D);
  dirty_ = false;
}

}  // namespace recess::desktop
