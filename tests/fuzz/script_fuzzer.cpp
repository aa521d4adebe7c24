// Any text may be handed to --input. The reader must never crash, and it either refuses the
// script with a line inside it and no events, or gives events the driver can play: sorted,
// at finite times of 0 or more, on lines of the script, with the arguments each kind needs.
#include "app/run/script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using recess::app::ScriptEvent;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto script = recess::app::parse_script(text);
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (script.error) {
    if (!script.events.empty() || script.error->line < 1 || script.error->line > lines) std::abort();
    return 0;
  }
  double last = 0;
  for (const ScriptEvent& e : script.events) {
    if (!std::isfinite(e.time) || e.time < last || e.line < 1 || e.line > lines) std::abort();
    last = e.time;
    if (!std::isfinite(e.x) || !std::isfinite(e.y)) std::abort();
    if (e.kind == ScriptEvent::Kind::Click && e.name.empty()) std::abort();
    if (e.kind == ScriptEvent::Kind::Key &&
        (e.name.size() != 1 || !std::isalnum(static_cast<unsigned char>(e.name[0]))))
      std::abort();
  }
  return 0;
}
