/*
 * Carries out a component's own requests: switching itself on or off, starting and stopping timed
 * routines, and logging what its hooks throw. Hooks run through guarded(), so an exception ends in
 * report_hook_error and not in the frame loop. Enabling runs on_enable first and then queues the
 * component for Scene::run_starts.
 */
#include "engine/scene/component.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace recess {

std::string readable_type_name(const std::type_info& info) {
  int status = 0;
  // The demangler returns a malloc'ed buffer, so std::free has to release it.
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status),
                                           std::free);
  std::string name = status == 0 && d ? d.get() : info.name();
  // Strips the prefixes wherever they occur, template arguments included: recess::Ref<game::Door>
  // becomes Ref<Door>.
  for (const char* prefix : {"recess::", "game::"}) {
    for (auto pos = name.find(prefix); pos != std::string::npos; pos = name.find(prefix))
      name.erase(pos, std::char_traits<char>::length(prefix));
  }
  return name;
}

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }

const std::string& Component::type_name() const {
  if (type_name_.empty()) type_name_ = readable_type_name(typeid(*this));
  return type_name_;
}

bool Component::is_active_and_enabled() const {
  return enabled_ && !destroyed_ && object_ && object_->active_in_hierarchy();
}

void Component::set_enabled(bool on) {
  if (enabled_ == on || destroyed_) return;
  enabled_ = on;
  // Before awake has run, or on an inactive object, only the flag changes; Scene::activate reads
  // it later and runs on_enable then.
  if (!object_ || !object_->active_in_hierarchy() || !awoken_) return;
  if (on) {
    guarded(*this, "on_enable", [&] { on_enable(); });
    object_->scene().queue_start(*this);
  } else {
    guarded(*this, "on_disable", [&] { on_disable(); });
  }
}

RoutineHandle Component::start_routine(Routine routine) {
  if (destroyed_ || !object_ || !object_->active_in_hierarchy()) {
    // As on a deactivated object: the routine never runs.
    return {};
  }
  return scene().routines().start(*this, std::move(routine));
}

void Component::stop_routine(const RoutineHandle& handle) { scene().routines().stop(handle); }
void Component::stop_all_routines() { scene().routines().stop_owner(*this); }

bool report_hook_error(const Component& c, std::string_view hook, const char* what) {
  std::string line = c.type_name();
  line += ".";
  line += hook;
  // Once the component is destroyed or its handle released, the line leaves out the object's name.
  if (c.destroyed() || !handles::alive(c.handle())) {
    line += ": ";
  } else {
    line += " on \"" + c.game_object().name() + "\": ";
  }
  line += what;
  log::error(line);
  return false;
}

}  // namespace recess
