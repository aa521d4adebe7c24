/*
 * Reads a script file through the size-limited reader and parses it whole; a failed read or a
 * malformed line returns nothing and fills `error`, which a successful call leaves untouched.
 */
#include "app/run/run_files.h"

#include "engine/core/excerpt.h"
#include "engine/core/file_io.h"

namespace recess::app {

std::optional<ParsedScript> read_input_script(const std::string& file, std::string* error) {
  const auto read = files::read_outside_file(file, files::kScriptLimit);
  if (!read.read()) {
    *error = "--input: " + quoted_path(file) + " " + (read.problem.empty() ? "does not exist" : read.problem);
    return std::nullopt;
  }
  ParsedScript script = parse_script(read.text);
  if (script.error) {
    *error = quoted_path(file) + ":" + std::to_string(script.error->line) + ": " + script.error->message;
    return std::nullopt;
  }
  return script;
}

}  // namespace recess::app
