// The game's log lines on the browser's console, each at its level (info, warning, error).
#pragma once

namespace recess::web {

void log_to_console();

}  // namespace recess::web
