// The page's query string as the game's command line: ?scene=RunnerScene&seed=7&autoplay&speed=30.
// A key is an option's name without its dashes (seconds, fixed-step, frame-jitter, ...), and
// "bench" also stands for bench-frames. A flag takes no value, or 1 or true (0 and false leave it
// off; another value is left off with a note); trace=console puts the trace on the console
// (--trace -). The options then go through the same table as the command line's, which refuses
// those the page cannot honour. A key that names no option is left out with a note: a link may
// carry parameters of its own.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace recess::app {

struct QueryArguments {
  std::vector<std::string> arguments;  // for parse_command_line
  std::vector<std::string> warnings;   // one note per key or value left out, for the page to show
};

// `pairs` decoded, in the query's order (the browser's URLSearchParams).
QueryArguments arguments_from_query(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace recess::app
