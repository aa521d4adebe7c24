// Any text may sit in player.fun. The reader must never crash or throw, and what it accepts must
// hold up: writing the record out and reading it again gives the same record.
#include "game/shell/save_system.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto record = game::SaveSystem::Decode(text);
  if (!record) return 0;
  const std::string written = game::SaveSystem::Encode(*record);
  const auto again = game::SaveSystem::Decode(written);
  if (!again || game::SaveSystem::Encode(*again) != written) std::abort();
  return 0;
}
