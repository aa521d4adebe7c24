// The desktop's glyphs: SDL2_ttf over a CJK-capable font found through the "font" setting
// (RECESS_FONT) or fontconfig, at the atlas's base size.
// Depends on SDL2_ttf and fontconfig (when built with it).
#pragma once

#include "app/render/glyph_source.h"

#include <memory>
#include <string>

namespace recess::desktop {

// The font file to use: the setting when given, else fontconfig's best CJK match, else a known
// Debian path; empty when none exists.
std::string find_font_file();

// Opens the font at `base_size` pixels; null (after one error line naming the setting) when no
// font can be opened.
std::unique_ptr<render::GlyphSource> open_glyph_source(int base_size);

}  // namespace recess::desktop
