/*
 * Reads an option's text strictly as one double, then holds it to the option's range. The refusal
 * is worded from that same range, so the two can't disagree.
 */
#include "app/run/number_options.h"

#include "engine/core/excerpt.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace recess::app {

namespace {

std::string bound(double v) {
  char buf[64];
  // %g alone would print 10000000 as 1e+07.
  if (v == std::floor(v) && std::abs(v) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
  } else {
    std::snprintf(buf, sizeof buf, "%g", v);
  }
  return buf;
}

}  // namespace

std::optional<double> parse_number_option(std::string_view name, std::string_view text,
                                          const NumberRange& range, std::string* error) {
  // strtod rather than from_chars: every platform the game builds for has it for doubles.
  const std::string copy(text);
  double v = 0;
  bool parsed = false;
  // strtod skips leading spaces, so " 5" has to be refused here; the end check below catches "5x",
  // and ERANGE catches "1e999".
  if (!copy.empty() && !std::isspace(static_cast<unsigned char>(copy.front()))) {
    char* end = nullptr;
    errno = 0;
    v = std::strtod(copy.c_str(), &end);
    parsed = end == copy.c_str() + copy.size() && errno != ERANGE && std::isfinite(v);
  }
  // A whole-number option still takes "5.0" or "1e3", since the value is tested, not its spelling.
  if (parsed && v >= range.lo && v <= range.hi && (!range.whole || v == std::floor(v))) return v;
  if (error)
    *error = std::string(name) + " must be " + (range.whole ? "a whole number" : "a number") + " from " +
             bound(range.lo) + " to " + bound(range.hi) + ", got " + quoted_excerpt(text);
  return std::nullopt;
}

}  // namespace recess::app
