/*
 * Turns the argument list into Options, or into help text or one error line. A table holds every
 * option with its range, its refusal reasons and a function that stores it; the same table feeds
 * the parser, the help and the shape lookup. Parsing runs in stages that depend on each other: the
 * library splits the arguments into texts, the platform is settled, options that platform refuses
 * are turned away, values are checked and stored, defaults are derived, and last come the rules
 * that join options. The first failure ends the run through the stages.
 */
#include "app/run/command_line.h"

#include "app/run/number_options.h"
#include "engine/core/excerpt.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iterator>

namespace recess::app {

namespace {

// Flag rows take no text, Text rows hand theirs to the store as typed, and Number rows go through
// parse_number_option first.
enum class Kind { Flag, Text, Number };

// Lives only for one store call: text refers to the parser's local array, so a store must copy
// what it keeps. For flags and Text options number is 0.
struct Value {
  const std::string& text;
  double number;  // Number options: the value, in its range
};

// One option: its name, what it does, its value, why each platform refuses it (nullptr where it
// is taken; headless, window, page in that order) and where it goes in Options. A store that
// returns a line refuses the value with it.
struct Row {
  const char* name;
  const char* value_name;  // "N", "FILE"; "" for a flag
  const char* help;
  Kind kind;
  // The stores cast the number without checking it again, so the range must fit the field's type,
  // as --seed does with the limits of a 32-bit integer.
  NumberRange range;
  // Indexed through index_of, so the three entries must follow the numeric order of PlatformKind.
  const char* refused[3];
  std::optional<std::string> (*store)(Options&, const Value&);
};

using Refusal = std::optional<std::string>;

// These reasons are shared by pairs of rows that make sense only together: the two screenshot
// options and the two window sizes.
constexpr const char* kNoScreenshotHeadless = "not headless: a headless run draws nothing";
constexpr const char* kNoScreenshotPage = "not in the page, which writes no files (the browser takes screenshots)";
constexpr const char* kNoSizeHeadless = "not headless: a headless run's screen is a virtual 1080 x 1920";
constexpr const char* kNoSizePage = "not in the page, whose canvas fills the browser window";

// The table. A new option is one row here and one field in Options.
const Row kRows[] = {
    {"--headless", "", "run without a window, on a virtual 1080 x 1920 screen", Kind::Flag, {},
     {nullptr, nullptr, "not in the page, which always draws"},
     [](Options&, const Value&) -> Refusal { return {}; }},
    {"--fps", "N", "frames per second of the fixed step (default 60)", Kind::Number, {1, 1000, true},
     {nullptr, nullptr, nullptr},
     [](Options& o, const Value& v) -> Refusal { o.fps = static_cast<int>(v.number); return {}; }},
    {"--fixed-step", "", "advance game time 1/fps per frame, whatever the frame costs (always so headless)",
     Kind::Flag, {}, {nullptr, nullptr, nullptr},
     [](Options& o, const Value&) -> Refusal { o.fixed_step = true; return {}; }},
    {"--frame-jitter", "J", "vary each fixed step within +-J of 1/fps (0 to 0.9), repeatable with --seed",
     Kind::Number, {0, 0.9, false}, {nullptr, nullptr, nullptr},
     [](Options& o, const Value& v) -> Refusal { o.frame_jitter = v.number; return {}; }},
    {"--speed", "N", "game frames run per frame shown, at the fixed step (the bots' fast ring)", Kind::Number,
     {1, 1000, true}, {"not headless: a headless run shows no frames and runs as fast as it can", nullptr, nullptr},
     [](Options& o, const Value& v) -> Refusal { o.speed = static_cast<int>(v.number); return {}; }},
    {"--seconds", "S", "stop after S seconds of run time", Kind::Number, {0, 1e7, false}, {nullptr, nullptr, nullptr},
     [](Options& o, const Value& v) -> Refusal { o.seconds = v.number; return {}; }},
    {"--loads", "N", "stop after N scene loads", Kind::Number, {1, 1e9, true}, {nullptr, nullptr, nullptr},
     [](Options& o, const Value& v) -> Refusal { o.loads = static_cast<std::uint64_t>(v.number); return {}; }},
    {"--input", "FILE", "play the input script in FILE", Kind::Text, {},
     {nullptr, nullptr, "not in the page, which has no files to read a script from"},
     [](Options& o, const Value& v) -> Refusal { o.input_file = v.text; return {}; }},
    {"--trace", "FILE", "write the trace (JSON lines) to FILE, or - for standard output", Kind::Text, {},
     {nullptr, nullptr, nullptr},
     [](Options& o, const Value& v) -> Refusal { o.trace_file = v.text; return {}; }},
    {"--mix", "FILE", "write the sound mix to FILE (WAV, mono float, 48 kHz)", Kind::Text, {},
     {nullptr, "not in the window: record the window with SDL_AUDIODRIVER=disk",
      "not in the page, which writes no files"},
     [](Options& o, const Value& v) -> Refusal {
       if (v.text == "-") return "--mix writes a WAV file and needs its name (not standard output)";
       o.mix_file = v.text;
       return {};
     }},
    {"--seed", "N", "initial state of the random generator", Kind::Number, {INT32_MIN, INT32_MAX, true},
     {nullptr, nullptr, nullptr},
     [](Options& o, const Value& v) -> Refusal { o.seed = static_cast<std::int32_t>(v.number); return {}; }},
    {"--clock", "TIME", "local start time, YYYY-MM-DDTHH:MM:SS", Kind::Text, {}, {nullptr, nullptr, nullptr},
     [](Options& o, const Value& v) -> Refusal {
       // A text that does not parse leaves start_time empty, which is the test for refusing it.
       o.start_time = LocalDateTime::parse(v.text);
       if (!o.start_time) return "--clock must be a date and time YYYY-MM-DDTHH:MM:SS, got " + quoted_excerpt(v.text);
       return {};
     }},
    {"--data-dir", "DIR", "where the preferences and the save file live", Kind::Text, {},
     {nullptr, nullptr, "not in the page, which keeps its data in the browser's storage"},
     [](Options& o, const Value& v) -> Refusal { o.data_dir = v.text; return {}; }},
    {"--scene", "NAME", "start in this scene instead of Splash", Kind::Text, {}, {nullptr, nullptr, nullptr},
     [](Options& o, const Value& v) -> Refusal { o.scene = v.text; return {}; }},
    {"--autoplay", "", "let the bots play", Kind::Flag, {}, {nullptr, nullptr, nullptr},
     [](Options& o, const Value&) -> Refusal { o.autoplay = true; return {}; }},
    {"--ads", "SPEC", "ads service: off, fill=0.9, delay=1.5, fail (default: off headless, delay=1.5 elsewhere)",
     Kind::Text, {}, {nullptr, nullptr, nullptr},
     [](Options& o, const Value& v) -> Refusal {
       std::string error;
       auto config = ads::SimulatedConfig::parse(v.text, &error);
       if (!config) return "--ads: " + error + ", got " + quoted_excerpt(v.text);
       // Replaces the whole config; auto_close and own_thread are set after all stores have run,
       // whatever the spec was.
       o.ads = *config;
       return {};
     }},
    {"--list-scenes", "", "print each scene as it loads", Kind::Flag, {}, {nullptr, nullptr, nullptr},
     [](Options& o, const Value&) -> Refusal { o.list_scenes = true; return {}; }},
    {"--screenshot", "FILE", "write a PNG of the window at --screenshot-at", Kind::Text, {},
     {kNoScreenshotHeadless, nullptr, kNoScreenshotPage},
     [](Options& o, const Value& v) -> Refusal { o.screenshot_file = v.text; return {}; }},
    {"--screenshot-at", "S", "run time of the --screenshot, in seconds", Kind::Number, {0, 1e7, false},
     {kNoScreenshotHeadless, nullptr, kNoScreenshotPage},
     [](Options& o, const Value& v) -> Refusal { o.screenshot_at = v.number; return {}; }},
    {"--bench-frames", "N", "time N shown frames, print the median and 99th percentile, and stop", Kind::Number,
     {1, 1e7, true}, {"not headless: a headless run shows no frames to time (the bench_* programs time the game)",
                      nullptr, nullptr},
     [](Options& o, const Value& v) -> Refusal { o.bench_frames = static_cast<int>(v.number); return {}; }},
    {"--width", "W", "window width", Kind::Number, {1, 16384, true}, {kNoSizeHeadless, nullptr, kNoSizePage},
     [](Options& o, const Value& v) -> Refusal { o.width = static_cast<int>(v.number); return {}; }},
    {"--height", "H", "window height", Kind::Number, {1, 16384, true}, {kNoSizeHeadless, nullptr, kNoSizePage},
     [](Options& o, const Value& v) -> Refusal { o.height = static_cast<int>(v.number); return {}; }},
};

int index_of(PlatformKind p) { return static_cast<int>(p); }

// "(window only)", "(not in the page)" after the help of an option some platform refuses.
std::string help_with_platforms(const Row& row) {
  static const char* only[3] = {" (headless only)", " (window only)", " (page only)"};
  static const char* not_on[3] = {" (not headless)", " (not in the window)", " (not in the page)"};
  // With one platform left the suffix names it, with two it names the one that refuses. --mix is
  // refused in the window and the page, so taken is 1 and it reads "(headless only)"; --input is
  // refused in the page alone and reads "(not in the page)".
  int taken = 0, one_taken = 0, one_refused = 0;
  for (int p = 0; p < 3; ++p) {
    if (row.refused[p]) {
      one_refused = p;
    } else {
      ++taken;
      one_taken = p;
    }
  }
  if (taken == 3) return row.help;
  return std::string(row.help) + (taken == 1 ? only[one_taken] : not_on[one_refused]);
}

// Rules that join two options, or an option and the platform.
Refusal check_together(const Options& o, const CLI::App& cli) {
  // Tests the derived fixed_step, not the flag: a headless run or --speed has already set it, so
  // --fps 30 passes there without --fixed-step.
  if (!o.fixed_step) {
    const char* tail = ": add --fixed-step or --speed N (without either, game time follows the clock)";
    if (cli.count("--fps")) return std::string("--fps is the rate of the fixed step") + tail;
    if (cli.count("--frame-jitter")) return std::string("--frame-jitter varies the fixed step") + tail;
  }
  // The range of --screenshot-at starts at 0, so a negative time can only mean that the option was
  // not given.
  if (!o.screenshot_file.empty() && o.screenshot_at < 0)
    return "--screenshot needs --screenshot-at S, the run time to take it at";
  if (o.screenshot_file.empty() && o.screenshot_at >= 0) return "--screenshot-at needs --screenshot FILE";
  // An equal time is refused too: --screenshot-at 5 with --seconds 5 fails, 4.9 passes. The
  // message repeats both values as they were typed.
  if (!o.screenshot_file.empty() && o.seconds > 0 && o.screenshot_at >= o.seconds)
    return "--screenshot-at " + cli.get_option("--screenshot-at")->as<std::string>() + " is not before --seconds " +
           cli.get_option("--seconds")->as<std::string>() + ": the run would end first";
  if (o.platform == PlatformKind::Page && !o.trace_file.empty() && o.trace_file != "-")
    return "--trace: the page takes only \"trace=console\", its trace on the console";
  return {};
}

}  // namespace

// Compares the whole name, dashes included. Names the table lacks, such as --help or the
// notifications subcommand, come back as Unknown, and so does "--fps=30" with its value attached.
OptionShape option_shape(std::string_view name) {
  for (const Row& row : kRows)
    if (name == row.name) return row.kind == Kind::Flag ? OptionShape::Flag : OptionShape::Valued;
  return OptionShape::Unknown;
}

// args holds no program name; drawn is the platform this build can draw on, or empty for a build
// without a window. Failures are returned in error, not thrown, and may leave options partly
// filled, so error and help must be looked at before options are used.
CommandLine parse_command_line(const std::vector<std::string>& args, std::optional<PlatformKind> drawn) {
  CommandLine result;
  CLI::App cli{"Recess: five playground games in a ring"};
  constexpr std::size_t kRowCount = std::size(kRows);
  // Numbers are bound as text too, so the library does not convert them and parse_number_option
  // words the errors. The library keeps references to these strings, so they must outlive the
  // parse. A flag's entry stays empty.
  std::string texts[kRowCount];
  for (std::size_t i = 0; i < kRowCount; ++i) {
    const Row& row = kRows[i];
    if (row.kind == Kind::Flag) {
      cli.add_flag(row.name)->description(help_with_platforms(row));
    } else {
      cli.add_option(row.name, texts[i], help_with_platforms(row))->type_name(row.value_name);
    }
  }
  CLI::App* list_cmd = cli.add_subcommand("notifications", "list the pending return reminders");
  // Lets options written after the subcommand reach the main parser, as in "notifications
  // --data-dir DIR".
  list_cmd->fallthrough();

  // The library skips the first entry as the program's name. The other pointers borrow from args,
  // which outlives the parse.
  std::vector<const char*> argv{"recess"};
  for (const auto& a : args) argv.push_back(a.c_str());
  try {
    cli.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    // A help request is itself a kind of ParseError in the library, so its handler has to stand
    // first or help would be reported as an error.
    result.help = cli.help();
    return result;
  } catch (const CLI::ParseError& e) {
    // The library's message may hold a token of any size or bytes: cut and escaped like the rest.
    result.error = "command line: " + quoted_excerpt(e.what(), 160);
    return result;
  }

  Options& o = result.options;
  result.list_notifications = static_cast<bool>(*list_cmd);
  // `recess notifications` plays nothing: it reads the data folder wherever the game builds.
  if ((cli.count("--headless") || result.list_notifications) && drawn != PlatformKind::Page) {
    // A build without a window gets here as well, since an empty drawn differs from Page. In the
    // page, --headless falls through to the next branch and is then refused with its row's reason.
    // The row's store has nothing to do because the platform is decided here.
    o.platform = PlatformKind::Headless;
  } else if (drawn) {
    o.platform = *drawn;
  } else {
    result.error = "this build has no window; run with --headless";
    return result;
  }

  // Where the option is taken, then its value, in the table's order.
  for (std::size_t i = 0; i < kRowCount; ++i) {
    const Row& row = kRows[i];
    if (cli.count(row.name) == 0) continue;
    // This loop finishes before any value is read, so a misplaced option is reported ahead of a
    // bad value: in the window, "--fps abc --mix out.wav" complains about --mix.
    if (const char* why = row.refused[index_of(o.platform)]) {
      result.error = std::string(row.name) + ": " + why;
      return result;
    }
  }
  for (std::size_t i = 0; i < kRowCount; ++i) {
    const Row& row = kRows[i];
    if (cli.count(row.name) == 0) continue;
    double number = 0;
    if (row.kind == Kind::Number) {
      std::string error;
      // Values are checked in the table's order, not the typed order, so with two bad values the
      // row that stands first in the table is the one reported.
      const auto v = parse_number_option(row.name, texts[i], row.range, &error);
      if (!v) {
        result.error = error;
        return result;
      }
      number = *v;
    }
    // An empty result means the value was taken. Fields stored by earlier rows stay set when a
    // later one refuses.
    if (auto refused = row.store(o, Value{texts[i], number})) {
      result.error = *refused;
      return result;
    }
  }

  // What follows from the platform and the other options.
  if (o.platform == PlatformKind::Headless || o.speed > 0) o.fixed_step = true;
  // The result is dereferenced unchecked, so both literals must remain specs that parse accepts. A
  // given --ads wins on every platform, headless included.
  if (cli.count("--ads") == 0) o.ads = *ads::SimulatedConfig::parse(o.platform == PlatformKind::Headless ? "off" : "delay=1.5");
  // Has to follow the stores and the default above, since either replaces the whole ads config.
  o.ads.auto_close = o.autoplay;
  o.ads.own_thread = o.platform != PlatformKind::Page;  // a page has no threads
  // Runs last because its rules read the final platform and the derived fixed_step.
  if (auto refused = check_together(o, cli)) result.error = *refused;
  return result;
}

}  // namespace recess::app
