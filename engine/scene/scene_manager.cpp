#include "engine/scene/scene_manager.h"

#include "engine/core/excerpt.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace recess {

SceneManager& SceneManager::get() {
  // The handle table is made first, so that it outlives the manager: should the process end
  // through exit() with a scene still loaded, the scene's objects release their handles into a
  // table that is still there.
  handles::detail::table();
  static SceneManager m;
  return m;
}

void SceneManager::set_build_list(std::vector<std::pair<std::string, SceneBuilder>> list) {
  list_ = std::move(list);
}

int SceneManager::index_of(std::string_view name) const {
  for (std::size_t i = 0; i < list_.size(); ++i)
    if (list_[i].first == name) return static_cast<int>(i);
  return -1;
}

bool SceneManager::load(std::string_view name) {
  const int i = index_of(name);
  if (i < 0) {
    // The name may come from a stored key: quoted and cut like any outside text.
    log::error("Scene " + quoted_excerpt(name) +
               " couldn't be loaded because it is not in the build list; staying in '" + active_name() + "'");
    return false;
  }
  pending_ = i;
  return true;
}

bool SceneManager::load(int index) {
  if (index < 0 || index >= build_count()) {
    log::error("Scene at build position " + std::to_string(index) +
               " couldn't be loaded because the build list has " + std::to_string(build_count()) +
               " scenes; staying in '" + active_name() + "'");
    return false;
  }
  pending_ = index;
  return true;
}

void SceneManager::apply_pending() {
  if (pending_ < 0) return;
  const int index = pending_;
  // Cleared before the load, so a request made by the builder or a listener is kept for the next
  // apply_pending.
  pending_ = -1;
  load_now(index);
}

void SceneManager::unload() { destroy_active(); }

void SceneManager::destroy_active() {
  if (!active_) return;
  const auto listeners = unloading_;
  for (auto& [id, f] : listeners) f(*active_);
  active_.reset();
}

void SceneManager::load_now(int index) {
  if (index < 0 || index >= build_count()) return;
  destroy_active();  // the old scene is gone before the new one is built
  auto scene = std::make_unique<Scene>(list_[static_cast<std::size_t>(index)].first, index);
  Scene& s = *scene;
  active_ = std::move(scene);
  ++loads_;
  trace::emit("scene", {{"name", s.name()}, {"index", index}});
  s.begin_build();
  if (auto& build = list_[static_cast<std::size_t>(index)].second) {
    try {
      build(s);
    } catch (const std::exception& e) {
      log::error("building scene '" + s.name() + "' failed: " + e.what());
    }
  }
  s.end_build();
  const auto listeners = listeners_;
  for (auto& [id, f] : listeners) f(s);
}

int SceneManager::on_loaded(std::function<void(Scene&)> f) {
  listeners_.emplace_back(next_listener_, std::move(f));
  return next_listener_++;
}

int SceneManager::on_unloading(std::function<void(Scene&)> f) {
  unloading_.emplace_back(next_listener_, std::move(f));
  return next_listener_++;
}

void SceneManager::remove_listener(int id) {
  std::erase_if(listeners_, [&](auto& p) { return p.first == id; });
  std::erase_if(unloading_, [&](auto& p) { return p.first == id; });
}

}  // namespace recess
