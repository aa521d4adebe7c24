// The command line: every option of the game in one table (command_line.cpp), with its value's
// rule and the platforms that take it. An option a platform cannot honour is refused there with
// one line that says why, so that an option does the same wherever it is taken:
//   --width: not headless: a headless run's screen is a virtual 1080 x 1920
// Every check that needs no file and no scene is made here, before anything runs or is written;
// main() checks the rest (the scene's name, the script, the data folder). The page takes the
// same options from its query string (query_options.h).
#pragma once

#include "app/run/options.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace recess::app {

struct CommandLine {
  Options options;
  bool list_notifications = false;   // `recess notifications`
  std::string help;                  // --help: print this and stop
  std::optional<std::string> error;  // refused: this one line, and the exit status 2
};

// `args` without the program's name. `drawn` is where a run without --headless plays: the
// window, the page, or nowhere in a build that has neither.
CommandLine parse_command_line(const std::vector<std::string>& args, std::optional<PlatformKind> drawn);

// Whether `name` ("--autoplay") is an option of the table, and whether it takes a value.
enum class OptionShape { Unknown, Flag, Valued };
OptionShape option_shape(std::string_view name);

}  // namespace recess::app
