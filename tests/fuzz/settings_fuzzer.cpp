// Any text may sit in settings.json. The reader must never crash or throw, and what it takes
// must be what the file says: every value taken is the file's string for that key, and every
// other member of the object is reported as ignored.
#include "engine/services/settings.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = recess::settings::parse(text);
  const auto file = nlohmann::json::parse(text, nullptr, false);
  if (!parsed) {
    if (!file.is_discarded() && file.is_object()) std::abort();
    return 0;
  }
  if (file.is_discarded() || !file.is_object()) std::abort();
  if (parsed->values.size() + parsed->ignored.size() != file.size()) std::abort();
  for (const auto& [key, value] : parsed->values)
    if (!file.at(key).is_string() || file.at(key).get<std::string>() != value) std::abort();
  for (const auto& key : parsed->ignored)
    if (file.at(key).is_string()) std::abort();
  return 0;
}
