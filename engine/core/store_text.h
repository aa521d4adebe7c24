// The text a store writes from its JSON: indented for a person to read while that fits within
// what the readers take (files::kStoreLimit), compact when only that fits. What is still too
// large is refused by write_store_atomically, so a store never writes what it cannot read back.
#pragma once

#include "engine/core/file_io.h"

#include <string>

namespace recess {

template <class Json>
std::string store_text(const Json& j) {
  // Text the game set that is not UTF-8 is written with replacement characters rather than
  // throwing out of a store write.
  std::string text = j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  if (text.size() <= files::kStoreLimit) return text;
  return j.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace recess
