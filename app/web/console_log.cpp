/*
 * Registers a log sink that passes its lines to the matching console method; levels other than
 * Error and Warning go to console.info.
 */
#include "app/web/console_log.h"

#include "engine/core/log.h"

#include <emscripten.h>

#include <string>

namespace recess::web {

namespace {
// clang-format off
EM_JS(void, recess_js_console, (int level, const char* text), {
  const line = UTF8ToString(text);
  if (level === 2) console.error(line); else if (level === 1) console.warn(line); else console.info(line);
});
// clang-format on
}  // namespace

void log_to_console() {
  log::set_stderr(false);
  log::add_sink([](log::Level level, std::string_view text) {
    // UTF8ToString reads up to a zero byte, which a string_view need not have.
    const std::string line(text);
    recess_js_console(level == log::Level::Error ? 2 : level == log::Level::Warning ? 1 : 0, line.c_str());
  });
}

}  // namespace recess::web
