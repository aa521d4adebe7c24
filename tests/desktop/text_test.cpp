// Text: UTF-8 decoding of the game's strings, the font covering them, and a missing font
// reported in one line that names the setting.
#include "app/desktop/sdl_glyph_source.h"
#include "app/render/font_atlas.h"
#include "app/render/utf8.h"

#include "engine/core/log.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using recess::render::decode_utf8;

TEST(Utf8, DecodesTheGamesStringsAndSurvivesBrokenBytes) {
  // The literal with 0xff is split in two because b is a hex digit and would be read as part of
  // the escape. In the last case 0xe7 announces three bytes but two are present, and each of them
  // becomes its own U+FFFD.
  struct Case {
    std::string text;
    std::u32string want;
  } cases[] = {
      {"冲!", U"冲!"},
      {"玩家:55", U"玩家:55"},
      {"OBJENİN ADI: ", U"OBJENİN ADI: "},
      {"a\xff" "b", U"a\uFFFDb"},
      {"\xe7\x8e", U"\uFFFD\uFFFD"},  // cut off in the middle of a character
  };
  for (const Case& c : cases) {
    const auto got = decode_utf8(c.text);
    EXPECT_EQ(std::u32string(got.begin(), got.end()), c.want) << c.text;
  }
}

TEST(Font, TheFoundFontCoversTheChineseLabels) {
  const std::string file = recess::desktop::find_font_file();
  ASSERT_FALSE(file.empty()) << "install fonts-wqy-microhei";
  // SDL_ttf must be initialised before a font is opened, and the font closed before TTF_Quit.
  ASSERT_EQ(TTF_Init(), 0);
  TTF_Font* f = TTF_OpenFont(file.c_str(), 32);
  ASSERT_NE(f, nullptr) << file;
  for (char32_t c : std::u32string(U"冲玩家:55!"))
    EXPECT_TRUE(TTF_GlyphIsProvided32(f, static_cast<Uint32>(c))) << static_cast<std::uint32_t>(c);
  TTF_CloseFont(f);
  TTF_Quit();
}

TEST(Font, AMissingFontIsOneErrorLineNamingTheSetting) {
  setenv("RECESS_FONT", "/nonexistent/font.ttf", 1);
  std::vector<std::string> lines;
  // The sink holds a reference to lines, so it is removed before lines goes out of scope.
  const int sink = recess::log::add_sink([&](recess::log::Level, std::string_view t) { lines.emplace_back(t); });
  recess::log::set_stderr(false);
  {
    // The inner block destroys the atlas before TTF_Quit runs at the end.
    recess::render::FontAtlas atlas;
    EXPECT_FALSE(atlas.open(recess::desktop::open_glyph_source(recess::render::FontAtlas::kBaseSize)));
    EXPECT_FALSE(atlas.ready());
    recess::Vec2 size;
    // Layout without a font gives no glyphs, and the single line counted below shows that it logs
    // nothing more.
    EXPECT_TRUE(atlas.layout("冲!", 40, 0, 1, size).empty());
  }
  recess::log::remove_sink(sink);
  recess::log::set_stderr(true);
  unsetenv("RECESS_FONT");
  // An assertion, because the checks after it index lines[0].
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("RECESS_FONT"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("/nonexistent/font.ttf"), std::string::npos) << lines[0];
  TTF_Quit();
}

}  // namespace
