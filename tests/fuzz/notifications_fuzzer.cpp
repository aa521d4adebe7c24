// Any text may sit in notifications.json. The reader must never crash or throw, and what it
// accepts must hold up: identifiers unique and in range, fire times a schedule can hold, and
// writing the schedule out and reading it again gives the same schedule.
#include "engine/services/notifications.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using recess::notifications::FileNotifications;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = FileNotifications::parse(text);
  if (!parsed) return 0;
  std::set<int> ids;
  for (const auto& p : parsed->pending) {
    if (p.id < 1 || !ids.insert(p.id).second) std::abort();
    if (!recess::notifications::can_schedule_at(p.notification.fire_time)) std::abort();
  }
  for (const auto& [id, c] : parsed->channels) {
    const int importance = static_cast<int>(c.importance);
    if (id != c.id || importance < 0 || importance > 4) std::abort();
  }
  const auto again = FileNotifications::parse(FileNotifications::serialize(parsed->channels, parsed->pending));
  if (!again || again->pending != parsed->pending || again->channels != parsed->channels) std::abort();
  return 0;
}
