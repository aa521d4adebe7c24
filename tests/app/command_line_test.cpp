// The command line and the input script as a person might get them wrong: numbers that parse
// but mean nothing, and tokens too long or too strange to echo. Each is refused with one short,
// readable line before anything runs.
#include "app/run/command_line.h"
#include "app/run/number_options.h"
#include "app/run/query_options.h"
#include "app/run/script.h"
#include "support/run_recess.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::fresh_dir;
using test_support::run_game;

// Each row is a full run of the game, so it covers the exit status, the text on the error stream
// and what is left on disk, not just the parser's answer.
TEST(CommandLine, NumbersMustBeFiniteAndInTheirRangeOrTheRunIsRefusedWithOneReadableLine) {
  const auto root = fresh_dir("numbers");
  // The text is looked for inside the output, so a row may give only the part that matters to it.
  // Several rows sit on a limit: 2147483648 is one past the largest signed 32-bit number, 1e400 is
  // beyond a double, and the twenty nines do not fit in 64 bits.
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
    // A refused run must not even create its data folder. The rows share one folder, so if one row
    // does create it, the rows after it fail here too; look at the first failure.
    EXPECT_FALSE(fs::exists(root / "data"));
  }
  fs::remove_all(root);
}

// Tokens of 100 KB on the command line, and paths holding a newline or a terminal escape, give
// short lines that are each one line: never the token whole, never a byte a terminal obeys.
TEST(CommandLine, HugeOrStrangeTokensAreNeverEchoedWhole) {
  const auto root = fresh_dir("tokens");
  const std::string huge(100000, 'w');
  // The escape sequence after the newline would turn a terminal's text red. It stands right behind
  // the newline so that a path printed raw gives a line of its own that starts with the escape
  // byte.
  const auto strange = root / "a\nb\x1b[31mred";
  fs::create_directories(strange);
  // This is not valid JSON, so the run that takes this folder as its data folder has something to
  // report about a file whose path is strange.
  std::ofstream(strange / "prefs.json") << "not a store";
  // Status 2 marks a run refused for its arguments or for a file it cannot use. The data folder
  // rows expect 0: an overlong folder name or a broken store is no reason to stop the game.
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
    // Cut here as well, or a failing row would print its 100 KB token into the test's own log.
    SCOPED_TRACE(c.args.substr(0, 80));
    const auto r = run_game(c.args);
    EXPECT_EQ(r.status, c.status) << r.err.substr(0, 400);
    // The bound is on the whole output and is looser than in the numbers test, because the rows
    // with status 0 play on and may print more than one line. Each line has its own limit below.
    EXPECT_LT(r.err.size(), 2000u) << r.err.substr(0, 400);
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
      // A raw newline in the path would start a line with the escape that follows it.
      EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    }
  }
  // Shows that the run really opened the strange folder and set the bad store aside; without this
  // the row could pass by never touching the path.
  EXPECT_TRUE(fs::exists(strange / "prefs.json.corrupt"));
  fs::remove_all(root);
}

// Calls the parser directly, without starting the game, to pin down which spellings count as a
// number.
TEST(CommandLine, TheNumberRuleTakesWhatIsInRange) {
  const recess::app::NumberRange whole{1, 1000, true};
  std::string error;
  // Wholeness is judged by the value and not by the spelling: 1e2 is 100 and is taken. 1 and 1000
  // show that both ends belong to the range.
  for (const char* ok : {"1", "1000", "60", "1e2"})
    EXPECT_TRUE(recess::app::parse_number_option("--fps", ok, whole, &error)) << ok;
  // The entire text must be the number, so a space on either side or a leftover x refuses it. 1001
  // is one past the end, and 60.5 is in range but not whole.
  for (const char* bad : {"", " 5", "5 ", "0x", "1001", "nan", "-inf", "60.5", "+"})
    EXPECT_FALSE(recess::app::parse_number_option("--fps", bad, whole, &error)) << bad;
  // The last field of the range asks for whole numbers; with it off, a fraction passes. 2.5 is
  // exact in binary, so the plain comparison below is sound.
  const auto v = recess::app::parse_number_option("--seconds", "2.5", {0, 10, false}, &error);
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, 2.5);
}

TEST(CommandLine, ScriptErrorsQuoteAShortEscapedExcerptOfTheBadToken) {
  // 10 << 20 is 10485760, the byte count the first case expects to read in the message.
  const std::string huge(10 << 20, 'x');
  // The huge token stands in turn as the time, the event name and an argument, since each place
  // has its own message. In the last two cases the doubled backslashes mean that the message
  // spells a raw byte out as visible characters, such as \x1b.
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
    // Stops the test here if the script was accepted, because the lines below read through the
    // error.
    ASSERT_TRUE(p.error) << c.says;
    EXPECT_NE(p.error->message.find(c.says), std::string::npos) << p.error->message;
    EXPECT_LT(p.error->message.size(), 200u) << c.says;
    // Without the cast, a byte such as 0xff could be negative where char is signed and would fail
    // as if it were a control character. 0x20 is the space, so this rules out newlines and escapes
    // alike.
    for (char ch : p.error->message) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << c.says;
  }
}

}  // namespace

namespace options_everywhere {

using recess::app::arguments_from_query;
using recess::app::parse_command_line;
using recess::app::PlatformKind;

// Splits at white space only and knows no quotes, so an argument in the table below cannot hold a
// space.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The page's query as the browser decodes it: "a=1&b" is {a, 1}, {b, ""}.
std::vector<std::pair<std::string, std::string>> pairs(const std::string& query) {
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in(query);
  for (std::string item; std::getline(in, item, '&');) {
    // Only the first equals sign divides key from value: "ads=fill=0.5" gives {ads, fill=0.5}.
    // Without one, find returns npos, and substr(0, npos) takes the whole item as the key.
    const auto eq = item.find('=');
    out.emplace_back(item.substr(0, eq), eq == std::string::npos ? "" : item.substr(eq + 1));
  }
  return out;
}

// What one platform makes of the options: "" taken, or the refusal's line. Headless runs are
// asked for with --headless; the page gets its options from the query.
std::string outcome(PlatformKind platform, const std::string& args, const std::string& query) {
  recess::app::CommandLine cl;
  if (platform == PlatformKind::Page) {
    const auto q = arguments_from_query(pairs(query));
    // An unknown key is dropped with a warning. Without this check, a misspelt query would leave
    // no arguments and the row would pass as taken.
    EXPECT_TRUE(q.warnings.empty()) << query;
    cl = parse_command_line(q.arguments, PlatformKind::Page);
  } else {
    auto a = words(args);
    // Headless is chosen by the argument and not by the platform passed in, which stays Window
    // below. The table's own --headless row therefore gives the option twice, and that must be
    // taken too.
    if (platform == PlatformKind::Headless) a.insert(a.begin(), "--headless");
    cl = parse_command_line(a, PlatformKind::Window);
  }
  // The platform is checked only when the options were taken; after a refusal the error is all
  // that counts.
  if (!cl.error) {
    EXPECT_EQ(cl.options.platform, platform) << args;
  }
  return cl.error.value_or("");
}

// Every option on the three platforms (the page's from its query string): taken alike, or
// refused with one line that says why.
TEST(CommandLine, EveryOptionIsTakenAlikeOnEveryPlatformOrRefusedThereWithOneLine) {
  // The query is written out and not derived from the arguments, since the two differ in places:
  // --bench-frames is "bench" and "--trace -" is "trace=console". Rows often come in pairs, an
  // option alone and with the one it needs. --fps 30 alone is taken headless, where the step is
  // fixed anyway, but refused in a window. A screenshot at 5 with a run of 5 seconds shows that
  // the time must be strictly before the end.
  const struct {
    const char* args;
    const char* query;
    const char* headless;
    const char* window;
    const char* page;
  } cases[] = {  // "": taken; a text: refused with a line that says it; nullptr: not asked
      {"--fps 30 --fixed-step", "fps=30&fixed-step", "", "", ""},
      {"--fps 30", "fps=30", "", "--fps is the rate of the fixed step: add --fixed-step or --speed N",
       "--fps is the rate of the fixed step"},
      {"--frame-jitter 0.5 --fixed-step", "frame-jitter=0.5&fixed-step=1", "", "", ""},
      {"--frame-jitter 0.5", "frame-jitter=0.5", "", "--frame-jitter varies the fixed step",
       "--frame-jitter varies the fixed step"},
      {"--speed 4", "speed=4", "--speed: not headless", "", ""},
      {"--seconds 5", "seconds=5", "", "", ""},
      {"--loads 2", "loads=2", "", "", ""},
      {"--loads 0", "loads=0", "--loads must be a whole number", "--loads must be a whole number",
       "--loads must be a whole number"},
      {"--input s.txt", "input=s.txt", "", "", "--input: not in the page"},
      {"--trace t.jsonl", "trace=t.jsonl", "", "", "--trace: the page takes only \"trace=console\""},
      {"--trace -", "trace=console", "", "", ""},
      {"--seed -7", "seed=-7", "", "", ""},
      {"--clock 2026-12-23T10:00:00", "clock=2026-12-23T10:00:00", "", "", ""},
      {"--clock tomorrow", "clock=tomorrow", "--clock must be", "--clock must be", "--clock must be"},
      {"--data-dir d", "data-dir=d", "", "", "--data-dir: not in the page"},
      {"--scene Sugar", "scene=Sugar", "", "", ""},
      {"--autoplay", "autoplay", "", "", ""},
      {"--ads fill=0.5", "ads=fill=0.5", "", "", ""},
      {"--ads sometimes", "ads=sometimes", "--ads:", "--ads:", "--ads:"},
      {"--list-scenes", "list-scenes=true", "", "", ""},
      {"--screenshot s.png --screenshot-at 1", "screenshot=s.png&screenshot-at=1", "--screenshot: not headless", "",
       "--screenshot: not in the page"},
      {"--screenshot s.png", "screenshot=s.png", "--screenshot: not headless", "--screenshot needs --screenshot-at",
       "--screenshot: not in the page"},
      {"--screenshot-at 1", "screenshot-at=1", "--screenshot-at: not headless", "--screenshot-at needs --screenshot",
       "--screenshot-at: not in the page"},
      {"--screenshot s.png --screenshot-at 5 --seconds 5", "", nullptr, "--screenshot-at 5 is not before --seconds 5",
       nullptr},
      {"--bench-frames 10", "bench=10", "--bench-frames: not headless", "", ""},
      {"--width 300", "width=300", "--width: not headless", "", "--width: not in the page"},
      {"--height 300", "height=300", "--height: not headless", "", "--height: not in the page"},
      {"--headless", "headless", "", nullptr, "--headless: not in the page"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const std::pair<PlatformKind, const char*> expected[] = {
        {PlatformKind::Headless, c.headless}, {PlatformKind::Window, c.window}, {PlatformKind::Page, c.page}};
    for (const auto& [platform, says] : expected) {
      if (says == nullptr) continue;  // a combination that platform cannot be given
      const std::string got = outcome(platform, c.args, c.query);
      // The empty text needs a branch of its own: find("") succeeds in any string, so a refusal
      // would pass as taken.
      if (*says == '\0') {
        EXPECT_EQ(got, "") << "platform " << static_cast<int>(platform);
      } else {
        EXPECT_NE(got.find(says), std::string::npos) << "platform " << static_cast<int>(platform) << ": " << got;
        EXPECT_EQ(got.find('\n'), std::string::npos) << got;
      }
    }
  }
}

// Checks the settings nobody typed: what each platform, or an option such as --speed, switches on
// or off by itself.
TEST(CommandLine, WhatFollowsFromThePlatform) {
  const auto headless = parse_command_line({"--headless", "--autoplay"}, PlatformKind::Window).options;
  EXPECT_TRUE(headless.fixed_step);
  EXPECT_TRUE(headless.ads.off) << "headless traces are free of ads unless asked";
  EXPECT_TRUE(headless.ads.auto_close);
  const auto window = parse_command_line({}, PlatformKind::Window).options;
  EXPECT_FALSE(window.fixed_step);
  EXPECT_FALSE(window.ads.off);
  EXPECT_DOUBLE_EQ(window.ads.delay, 1.5);
  EXPECT_TRUE(window.ads.own_thread);
  const auto page = parse_command_line({"--speed=30"}, PlatformKind::Page).options;
  EXPECT_TRUE(page.fixed_step) << "--speed steps at frame / fps";
  EXPECT_FALSE(page.ads.own_thread) << "a page has no threads";
  // No platform at all stands for a build without a window, where a plain start is refused.
  // Comparing the optional with the text also fails cleanly if there is no error.
  EXPECT_EQ(parse_command_line({}, std::nullopt).error, "this build has no window; run with --headless");
  EXPECT_FALSE(parse_command_line({"--headless"}, std::nullopt).error);
  EXPECT_FALSE(parse_command_line({"notifications"}, std::nullopt).error) << "it plays nothing";
}

TEST(PageQuery, KeysAreTheOptionsNamesAndValuesStayValues) {
  // Nine keys with three fates: four become arguments, "0" and "false" quietly leave two flags
  // off, and the last three are unknown and give a warning each. "--seed" is among those, as a key
  // is written without dashes.
  const auto q = arguments_from_query({{"scene", "--headless"}, {"autoplay", ""}, {"list-scenes", "0"},
                                       {"fixed-step", "false"}, {"bench", "5"}, {"trace", "console"},
                                       {"utm_source", "mail"}, {"", "x"}, {"--seed", "1"}});
  // Name and value are joined by an equals sign in one argument, which is what keeps the value
  // "--headless" from standing alone as an option.
  EXPECT_EQ(q.arguments,
            (std::vector<std::string>{"--scene=--headless", "--autoplay", "--bench-frames=5", "--trace=-"}));
  EXPECT_EQ(q.warnings.size(), 3u);
  EXPECT_EQ(q.warnings[0], "The address has \"utm_source\", which the game does not know: it is ignored.");
  // A value is never read as an option of its own.
  const auto cl = parse_command_line(q.arguments, PlatformKind::Page);
  // The streamed text is evaluated only when the check fails, so reading the error there is sound.
  ASSERT_FALSE(cl.error) << *cl.error;
  EXPECT_EQ(cl.options.scene, "--headless");
  EXPECT_EQ(cl.options.platform, PlatformKind::Page);

  // What the address holds is cut and escaped in a note.
  const auto odd_key = arguments_from_query({{std::string(50, 'x') + "\x1b", "1"}});
  // The key is 51 bytes long and the note keeps 40, so the escape byte at its end does not reach
  // the note.
  ASSERT_EQ(odd_key.warnings.size(), 1u);
  EXPECT_EQ(odd_key.warnings[0],
            "The address has \"" + std::string(40, 'x') + "...\", which the game does not know: it is ignored.");
  // A flag with a value it cannot mean is left off with a note, and the game starts.
  const auto odd = arguments_from_query({{"autoplay", "yes"}});
  // The flag is dropped and not guessed at, so "yes" does not turn autoplay on.
  EXPECT_TRUE(odd.arguments.empty());
  ASSERT_EQ(odd.warnings.size(), 1u);
  EXPECT_EQ(odd.warnings[0], "\"autoplay=yes\" is not understood (use \"autoplay\" or \"autoplay=1\"): it is left off.");
}

}  // namespace options_everywhere
