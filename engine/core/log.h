// The engine's log: plain lines, to stderr by default and to any number of sinks (the headless
// trace is one). A documented singleton; safe to call from any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace recess::log {

enum class Level { Info, Warning, Error };

using Sink = std::function<void(Level, std::string_view)>;

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(Level level, std::string_view text);

// Sinks see every line; they return a handle for removal.
int add_sink(Sink sink);
void remove_sink(int handle);
// Lines go to stderr unless this is turned off (tests and the trace-to-stdout mode do).
void set_stderr(bool on);

}  // namespace recess::log
