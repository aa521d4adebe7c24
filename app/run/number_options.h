// Numbers given on the command line. Each option states its range; a value is taken only when
// it is a finite number inside it (and whole, for counts), so "nan", "inf", "-1" or a 20-digit
// count are refused with a line a person can read:
//   --seconds must be a number from 0 to 10000000, got 'nan'
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace recess::app {

struct NumberRange {
  double lo = 0;
  double hi = 0;
  bool whole = false;  // counts, sizes and seeds
};

// Parses `text` as the value of option `name`. Returns the value, or nothing with `error` set.
std::optional<double> parse_number_option(std::string_view name, std::string_view text,
                                          const NumberRange& range, std::string* error);

}  // namespace recess::app
