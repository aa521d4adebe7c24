// Numbers to and from text without std::from_chars / std::to_chars for floating point, which
// not every C++ library the game is built with provides (the browser build's does not).
// Both follow those functions' rules: the whole text must be a plain decimal number (no leading
// space or '+', no hexadecimal), and a float prints as the shortest text that reads back to it,
// fixed or scientific, whichever is shorter (fixed on a tie). Independent of the C locale's
// decimal point only as far as the game never changes it (it does not).
#pragma once

#include <string>
#include <string_view>

namespace recess {

// True when all of `text` is one decimal number (inf and nan included, as from_chars reads them).
bool parse_double(std::string_view text, double& out);
std::string shortest_decimal(float value);

}  // namespace recess
