// Any text may sit in a preference file. The reader must never crash, and what it accepts must
// be what the file says: every value read equals the file's value for that key, and writing the
// store out and reading it again gives the same store.
#include "engine/prefs/prefs.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = recess::PrefStore::parse(text);
  if (!parsed) return 0;
  const auto file = nlohmann::json::parse(text, nullptr, false);
  if (file.is_discarded()) std::abort();
  const auto& values = file.at("values");
  if (values.size() != parsed->size()) std::abort();
  for (const auto& [key, value] : *parsed) {
    const auto& written = values.at(key);
    // Compared as text: json's == takes 18446744073709551615 and -1 for the same number.
    const bool same = std::visit([&](const auto& v) { return written.dump() == nlohmann::json(v).dump(); }, value);
    if (!same) std::abort();
  }
  const auto again = recess::PrefStore::parse(recess::PrefStore::serialize(*parsed));
  if (!again || *again != *parsed) std::abort();
  return 0;
}
