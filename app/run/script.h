// The input script (--input), played the same on every platform: one event per line, '#' starts a comment, times in unscaled
// seconds from the start of the run:
//   T down X Y | T move X Y | T up X Y | T tap X Y | T click NAME | T key K | T dump | T quit
//   T focus-lost | T focus-gained   (the window losing and regaining the focus: a pause)
// An event applies in the first frame at or after its time. A malformed line is reported with
// its number and what is wrong, and nothing runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace recess::app {

struct ScriptEvent {
  enum class Kind { Down, Move, Up, Tap, Click, Key, Dump, Quit, FocusLost, FocusGained };
  double time = 0;
  Kind kind = Kind::Dump;
  float x = 0, y = 0;
  std::string name;  // Click: object or control name; Key: the key
  int line = 0;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

struct ParsedScript {
  std::vector<ScriptEvent> events;  // sorted by time, file order among equal times
  std::optional<ScriptError> error;
};

ParsedScript parse_script(std::string_view text);

}  // namespace recess::app
