/*
 * Hands each event synchronously to one process-wide sink, without a lock; while none is set, emit
 * drops the event.
 */
#include "engine/core/trace.h"

namespace recess::trace {

namespace {
Sink& sink() {
  static Sink s;
  return s;
}
}  // namespace

void emit(const std::string& type, const nlohmann::json& fields) {
  if (sink()) sink()(type, fields);
}
void set_sink(Sink s) { sink() = std::move(s); }
bool active() { return static_cast<bool>(sink()); }

}  // namespace recess::trace
