// Quoting outside text in a message: a short excerpt with every byte that is not printable
// ASCII written as \xNN, so that a huge or binary token in a script or on the command line
// gives one readable line, not megabytes or raw control codes on the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace recess {

// The text in single quotes, at most `max` bytes of it (then "..." and the full length).
std::string quoted_excerpt(std::string_view text, std::size_t max = 40);

// A path from outside (the command line, the environment) quoted and escaped the same way; a
// long one keeps its end, which names the file: '...<the last `max` bytes>' (N bytes).
std::string quoted_path(std::string_view path, std::size_t max = 120);

}  // namespace recess
