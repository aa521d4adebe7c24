// Observable events of a run: scene loads, log lines, preference writes, sounds started, ad
// events, scheduled notifications and errors. Engine modules report them here; the headless
// driver writes them as JSON lines (its trace), the desktop ignores them unless asked.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace recess::trace {

// type: "scene", "log", "pref", "sound", "ad", "notification", "error", "state".
using Sink = std::function<void(const std::string& type, const nlohmann::json& fields)>;

void emit(const std::string& type, const nlohmann::json& fields);
void set_sink(Sink sink);  // one sink; an empty function turns tracing off
bool active();

}  // namespace recess::trace
