// Font lookup and SDL2_ttf glyph rasterizing; see sdl_glyph_source.h.
#include "app/desktop/sdl_glyph_source.h"

#include "engine/core/excerpt.h"
#include "engine/core/file_io.h"
#include "engine/core/log.h"
#include "engine/services/settings.h"

#include <SDL.h>
#include <SDL_ttf.h>
#ifdef RECESS_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <filesystem>

namespace recess::desktop {

namespace {

// Owns the font it is given and closes it when destroyed, so nobody else may close it.
class TtfGlyphSource : public render::GlyphSource {
 public:
  explicit TtfGlyphSource(TTF_Font* font) : font_(font) {}
  ~TtfGlyphSource() override { TTF_CloseFont(font_); }
  int ascent() const override { return TTF_FontAscent(font_); }
  int descent() const override { return TTF_FontDescent(font_); }
  int line_skip() const override { return TTF_FontLineSkip(font_); }

  // False means the font gave no metrics. Once the advance is known the answer is true even
  // without a picture: a blank still moves the pen, and width, height and alpha are left as the
  // caller passed them.
  bool glyph(char32_t c, render::GlyphBitmap& out) override {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(font_, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &adv) != 0)
      return false;
    out.advance = static_cast<float>(adv);
    // A space needs no picture. The others are drawn in white, so the glyph's shape is carried by
    // alpha alone.
    SDL_Surface* rendered = c == ' ' ? nullptr
        : TTF_RenderGlyph32_Blended(font_, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
    if (!rendered) return true;
    // In this format alpha is the top byte of each 32-bit pixel on any byte order, which the shift
    // by 24 below relies on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!s) return true;
    const int w = s->w, h = s->h;
    out.width = w;
    out.height = h;
    out.alpha.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
      // The pitch is in bytes and may be more than w * 4, so the row's start is found on a byte
      // pointer before the cast.
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(s->pixels) + y * s->pitch);
      // Atlas rows go bottom-up, so that v grows with y as everything else there does.
      for (int x = 0; x < w; ++x)
        out.alpha[static_cast<std::size_t>((h - 1 - y) * w + x)] = static_cast<unsigned char>(row[x] >> 24);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
  }

 private:
  TTF_Font* font_;
};

}  // namespace

std::string find_font_file() {
  // The setting is returned unchecked, so a wrong path shows up in the error of open_glyph_source
  // instead of quietly giving way to another font.
  const std::string set = settings::get("font");
  if (!set.empty()) return set;
#ifdef RECESS_HAVE_FONTCONFIG
  if (FcInit()) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
    // Both substitutions have to be made before the match: FcFontMatch expects a pattern already
    // filled in from the configuration and the defaults.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::string path;
    if (match) {
      FcChar8* file = nullptr;
      // Neither `file` nor `langs` is a copy; both belong to `match`. The path is therefore copied
      // into a string before the pattern is destroyed. A face for Chinese of another territory
      // passes too, as only FcLangDifferentLang is turned down.
      FcLangSet* langs = nullptr;
      // Only a face that really covers Chinese will do; fontconfig otherwise returns any face.
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
          FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
          FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) != FcLangDifferentLang)
        path = reinterpret_cast<const char*>(file);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    if (!path.empty()) return path;
  }
#endif
  // Reached without fontconfig, or when it found no fitting face. The first path that exists wins;
  // an error while looking counts as not there.
  for (const char* p : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"}) {
    std::error_code ec;
    if (std::filesystem::exists(p, ec)) return p;
  }
  return {};
}

std::unique_ptr<render::GlyphSource> open_glyph_source(int base_size) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    log::error(std::string("text: SDL_ttf does not start: ") + TTF_GetError());
    return nullptr;
  }
  const std::string file = find_font_file();
  // Looked at first: the library would wait for ever on a FIFO and read a device without end.
  std::string problem;
  // With no file found the check is skipped and `problem` stays empty, so the message below leaves
  // out both path and reason. If the check passes but SDL_ttf cannot open the file, the path is
  // named without a reason.
  const bool readable = !file.empty() && files::check_readable_file(file, files::kFontLimit, &problem);
  TTF_Font* font = readable ? TTF_OpenFont(file.c_str(), base_size) : nullptr;
  if (!font) {
    log::error("text: no usable CJK font" + (file.empty() ? std::string() : " at " + quoted_path(file)) +
               (problem.empty() ? std::string() : " (it " + problem + ")") + "; set the \"font\" setting (" +
               settings::env_name("font") + ") to a font file such as /usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    return nullptr;
  }
  // From here the font is closed by the glyph source's destructor.
  return std::make_unique<TtfGlyphSource>(font);
}

}  // namespace recess::desktop
