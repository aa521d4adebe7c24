// The page's glyphs: stb_truetype over the font file the page ships (a subset of the CJK font
// cut at build time to the characters the game shows), measured as the desktop's SDL2_ttf
// measures them: the em square is the base size in pixels, ascent and descent from the font's
// horizontal header, each glyph bitmap one line high (ascent down to descent) from its pen position.
#pragma once

#include "app/render/glyph_source.h"

#include <memory>
#include <string>

namespace recess::web {

constexpr const char* kFontFile = "/assets/font.ttf";

// Null, after one log line, when the file is missing or is not a font.
std::unique_ptr<render::GlyphSource> open_stb_glyph_source(const std::string& file, int base_size);

}  // namespace recess::web
