// UTF-8 decoding of the game's strings; a stray byte shows as U+FFFD, never breaks the rest.
#pragma once

#include <string_view>
#include <vector>

namespace recess::render {

std::vector<char32_t> decode_utf8(std::string_view s);

}  // namespace recess::render
