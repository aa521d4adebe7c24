/*
 * Fans each line out to stderr and to the registered sinks, with all settings in one
 * function-local static guarded by its mutex. The level helpers end in write, which snapshots
 * those settings under the lock, then prints and calls the sinks after releasing it.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace recess::log {

namespace {
struct State {
  std::mutex mutex;
  std::vector<std::pair<int, Sink>> sinks;
  int next = 1;
  bool to_stderr = true;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

void write(Level level, std::string_view text) {
  State& s = state();
  std::vector<std::pair<int, Sink>> sinks;
  bool to_stderr;
  {
    std::lock_guard lock(s.mutex);
    // Copied so that sinks run unlocked: one that logs or removes itself would otherwise deadlock
    // on this mutex. A sink removed meanwhile may still get this line.
    sinks = s.sinks;
    to_stderr = s.to_stderr;
  }
  if (to_stderr) {
    const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  }
  for (auto& [id, sink] : sinks) sink(level, text);
}

void info(std::string_view text) { write(Level::Info, text); }
void warning(std::string_view text) { write(Level::Warning, text); }
void error(std::string_view text) { write(Level::Error, text); }

int add_sink(Sink sink) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.sinks.emplace_back(s.next, std::move(sink));
  // Handles count up and are not reused, so a stale one removes nothing.
  return s.next++;
}

void remove_sink(int handle) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [&](auto& p) { return p.first == handle; });
}

void set_stderr(bool on) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.to_stderr = on;
}

}  // namespace recess::log
