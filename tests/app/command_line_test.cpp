// The command line and the input script as a person might get them wrong: numbers that parse
// but mean nothing, and tokens too long or too strange to echo. Each is refused with one short,
// readable line before anything runs.
#include "app/run/number_options.h"
#include "app/run/script.h"
#include "support/run_recess.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using test_support::fresh_dir;
using test_support::run_game;

TEST(CommandLine, NumbersMustBeFiniteAndInTheirRangeOrTheRunIsRefusedWithOneReadableLine) {
  const auto root = fresh_dir("numbers");
  const struct {
    const char* args;
    const char* says;
  } cases[] = {
      {"--headless --seconds nan", "--seconds must be a number from 0 to 10000000, got 'nan'"},
      {"--headless --seconds inf", "--seconds must be a number from 0 to 10000000, got 'inf'"},
      {"--headless --seconds -1", "--seconds must be a number from 0 to 10000000, got '-1'"},
      {"--headless --loads -1", "--loads must be a whole number from 1 to 1000000000, got '-1'"},
      {"--headless --loads 0", "--loads must be a whole number from 1 to 1000000000, got '0'"},
      {"--headless --loads 99999999999999999999", "got '99999999999999999999'"},
      {"--headless --loads 2.5", "--loads must be a whole number"},
      {"--headless --fps 0", "--fps must be a whole number from 1 to 1000, got '0'"},
      {"--headless --seed 2147483648", "--seed must be a whole number from -2147483648 to 2147483647"},
      {"--headless --ads fill=nan", "--ads: fill must be a share from 0 to 1, got 'fill=nan'"},
      {"--headless --ads delay=nan", "--ads: delay must be seconds from 0 to 3600, got 'delay=nan'"},
      {"--width 0", "--width must be a whole number from 1 to 16384, got '0'"},
      {"--height 1e400", "--height must be a whole number from 1 to 16384, got '1e400'"},
      {"--screenshot-at -0.5", "--screenshot-at must be a number from 0 to 10000000"},
      {"--bench-frames x", "--bench-frames must be a whole number from 1 to 10000000, got 'x'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const auto r = run_game(std::string(c.args) + " --data-dir '" + (root / "data").string() + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_LT(r.err.size(), 160u) << "one short line";
    EXPECT_FALSE(fs::exists(root / "data"));
  }
  fs::remove_all(root);
}

// Tokens of 100 KB on the command line, and paths holding a newline or a terminal escape, give
// short lines that are each one line: never the token whole, never a byte a terminal obeys.
TEST(CommandLine, HugeOrStrangeTokensAreNeverEchoedWhole) {
  const auto root = fresh_dir("tokens");
  const std::string huge(100000, 'w');
  const auto strange = root / "a\nb\x1b[31mred";
  fs::create_directories(strange);
  std::ofstream(strange / "prefs.json") << "not a store";
  const struct {
    std::string args;
    int status;
  } cases[] = {
      {"--headless --ads " + huge, 2},
      {"--headless --ads fill=0.5," + huge, 2},
      {"--headless --input /tmp/" + huge, 2},
      {"--headless --trace /tmp/" + huge, 2},
      {"--headless --" + huge, 2},
      {"--headless --seconds 1 --data-dir /tmp/" + huge, 0},
      {"--headless --seconds 1 --data-dir '" + strange.string() + "'", 0},
      {"--headless --seconds 1 --data-dir '" + (root / "data").string() + "' --trace '" + strange.string() + "/t'", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.substr(0, 80));
    const auto r = run_game(c.args);
    EXPECT_EQ(r.status, c.status) << r.err.substr(0, 400);
    EXPECT_LT(r.err.size(), 2000u) << r.err.substr(0, 400);
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
      // A raw newline in the path would start a line with the escape that follows it.
      EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(fs::exists(strange / "prefs.json.corrupt"));
  fs::remove_all(root);
}

TEST(CommandLine, TheNumberRuleTakesWhatIsInRange) {
  const recess::app::NumberRange whole{1, 1000, true};
  std::string error;
  for (const char* ok : {"1", "1000", "60", "1e2"})
    EXPECT_TRUE(recess::app::parse_number_option("--fps", ok, whole, &error)) << ok;
  for (const char* bad : {"", " 5", "5 ", "0x", "1001", "nan", "-inf", "60.5", "+"})
    EXPECT_FALSE(recess::app::parse_number_option("--fps", bad, whole, &error)) << bad;
  const auto v = recess::app::parse_number_option("--seconds", "2.5", {0, 10, false}, &error);
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, 2.5);
}

TEST(CommandLine, ScriptErrorsQuoteAShortEscapedExcerptOfTheBadToken) {
  const std::string huge(10 << 20, 'x');
  const struct {
    std::string script;
    const char* says;
  } cases[] = {
      {huge + " tap 1 2\n", "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'... (10485760 bytes) is not a time"},
      {"1 " + huge + "\n", "unknown event 'xxxx"},
      {"1 tap 1 " + huge + "\n", "got '1' 'xxxx"},
      {std::string("1 t\x1b[2J\x07p 1 2\n"), "unknown event 't\\x1b[2J\\x07p'"},
      {std::string("1 key \xff\xfe\n"), "got '\\xff\\xfe'"},
  };
  for (const auto& c : cases) {
    const auto p = recess::app::parse_script(c.script);
    ASSERT_TRUE(p.error) << c.says;
    EXPECT_NE(p.error->message.find(c.says), std::string::npos) << p.error->message;
    EXPECT_LT(p.error->message.size(), 200u) << c.says;
    for (char ch : p.error->message) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << c.says;
  }
}

}  // namespace
