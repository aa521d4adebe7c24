/*
 * Turns script text into a list of events ordered by time, or into a single error. Each line is
 * cut at its comment, split into words and checked against the shape its verb requires. The first
 * bad line ends the parse and empties the events, so a caller gets the whole script or none of it.
 * Sorting comes last, so lines may be written in any order of time.
 */
#include "app/run/script.h"

#include "engine/core/excerpt.h"
#include "engine/core/number_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>

namespace recess::app {

namespace {

// A run of blanks counts as one separator, and the carriage return is among them, so a file with
// Windows line ends parses the same.
std::vector<std::string> split_words(std::string_view line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    out.emplace_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// Non-finite values are refused: a NaN time would pass the `< 0` test in parse_script and break
// the ordering its sort depends on.
bool parse_number(const std::string& s, double& out) {
  return recess::parse_double(s, out) && std::isfinite(out);
}

// Coordinates are stored as floats: a number past their range would turn into infinity.
bool parse_coordinate(const std::string& s, float& out) {
  double v = 0;
  if (!parse_number(s, v) || std::abs(v) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(v);
  return true;
}

}  // namespace

ParsedScript parse_script(std::string_view text) {
  ParsedScript result;
  int number = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    // Without a newline `find` gives npos, which `min` turns into the end of the text, so a last
    // line with no line end is still read.
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    // The cut comes before the split, so no word, a click name included, can contain '#'.
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const auto w = split_words(line);
    if (w.empty()) {
      if (end >= text.size()) break;
      continue;
    }
    auto fail = [&](const std::string& message) {
      result.error = ScriptError{number, message};
      result.events.clear();
      return result;
    };
    ScriptEvent ev;
    ev.line = number;
    if (!parse_number(w[0], ev.time) || ev.time < 0)
      return fail(quoted_excerpt(w[0]) + " is not a time in seconds (a number, 0 or more)");
    if (w.size() < 2) return fail("missing the event after the time");
    const std::string& verb = w[1];
    auto want_args = [&](std::size_t n, const char* shape) -> std::optional<ScriptError> {
      // The time and the verb are the two extra words: `3 down 10 20` has four words for n = 2.
      if (w.size() != n + 2)
        return ScriptError{number, quoted_excerpt(verb) + " takes " + shape};
      return std::nullopt;
    };
    if (verb == "down" || verb == "move" || verb == "up" || verb == "tap") {
      if (auto e = want_args(2, "two coordinates: X Y")) return fail(e->message);
      if (!parse_coordinate(w[2], ev.x) || !parse_coordinate(w[3], ev.y))
        return fail(quoted_excerpt(verb) + " coordinates must be numbers of pixels, got " + quoted_excerpt(w[2]) +
                    " " + quoted_excerpt(w[3]));
      ev.kind = verb == "down"   ? ScriptEvent::Kind::Down
                : verb == "move" ? ScriptEvent::Kind::Move
                : verb == "up"   ? ScriptEvent::Kind::Up
                                 : ScriptEvent::Kind::Tap;
    } else if (verb == "click") {
      if (w.size() < 3) return fail("'click' takes the name of an object or control");
      // Names may hold spaces: the rest of the line is the name.
      std::string name = w[2];
      // Words are rejoined with one space, so a wider gap inside a name shrinks to a single space.
      for (std::size_t i = 3; i < w.size(); ++i) name += " " + w[i];
      ev.kind = ScriptEvent::Kind::Click;
      ev.name = name;
    } else if (verb == "key") {
      if (auto e = want_args(1, "one key, a letter or digit")) return fail(e->message);
      // Without the cast a negative char, such as a byte of a UTF-8 letter, would be undefined
      // behaviour in isalnum.
      if (w[2].size() != 1 || !std::isalnum(static_cast<unsigned char>(w[2][0])))
        return fail("'key' takes one letter or digit, got " + quoted_excerpt(w[2]));
      ev.kind = ScriptEvent::Kind::Key;
      ev.name = w[2];
    } else if (verb == "dump" || verb == "quit" || verb == "focus-lost" || verb == "focus-gained") {
      if (auto e = want_args(0, "nothing after it")) return fail(e->message);
      ev.kind = verb == "dump"         ? ScriptEvent::Kind::Dump
                : verb == "quit"       ? ScriptEvent::Kind::Quit
                : verb == "focus-lost" ? ScriptEvent::Kind::FocusLost
                                       : ScriptEvent::Kind::FocusGained;
    } else {
      return fail("unknown event " + quoted_excerpt(verb) +
                  " (expected down, move, up, tap, click, key, dump, quit, focus-lost or focus-gained)");
    }
    result.events.push_back(ev);
    if (end >= text.size()) break;
  }
  // A plain sort could swap a `down` and an `up` both written at 1.5, turning a press into a stray
  // release.
  std::stable_sort(result.events.begin(), result.events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
  return result;
}

}  // namespace recess::app
