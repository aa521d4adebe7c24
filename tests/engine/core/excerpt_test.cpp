// Outside text quoted in messages stays short and printable, whatever it holds.
#include "engine/core/excerpt.h"

#include <gtest/gtest.h>

namespace recess {
namespace {

TEST(QuotedExcerpt, IsShortEscapedAndKeepsReadableText) {
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"tapp", "'tapp'"},
      {"", "''"},
      {std::string("a\0b\x1b[2J\n", 8), "'a\\x00b\\x1b[2J\\x0a'"},
      {"it's \\ here", "'it\\x27s \\x5c here'"},
      {"冲!", "'冲!'"},
      {"\xff\xfe", "'\\xff\\xfe'"},
      {std::string(10 << 20, 'x'), "'" + std::string(40, 'x') + "'... (10485760 bytes)"},
      // A character the bound would cut is left out whole.
      {std::string(39, 'x') + "冲", "'" + std::string(39, 'x') + "'... (42 bytes)"},
  };
  for (const auto& c : cases) EXPECT_EQ(quoted_excerpt(c.text), c.quoted) << c.quoted;
}

TEST(QuotedPath, KeepsTheEndOfALongPathAndEscapesWhatATerminalWouldObey) {
  const struct {
    std::string path;
    std::string quoted;
  } cases[] = {
      {"/tmp/data/prefs.json", "'/tmp/data/prefs.json'"},
      {"/tmp/a\nb\x1b[31m", "'/tmp/a\\x0ab\\x1b[31m'"},
      {"/tmp/" + std::string(100000, 'd') + "/prefs.json",
       "'..." + std::string(109, 'd') + "/prefs.json' (100016 bytes)"},
      // The cut never falls inside a character.
      {"/" + std::string(200, 'x') + "冲" + std::string(119, 'y'), "'..." + std::string(119, 'y') + "' (323 bytes)"},
  };
  for (const auto& c : cases) EXPECT_EQ(quoted_path(c.path), c.quoted) << c.quoted;
}

}  // namespace
}  // namespace recess
