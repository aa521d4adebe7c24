// The scene manager: the build list (name and builder per position), the active scene, and
// loads requested during a frame and carried out at its end. A documented singleton.
// Loading a name or position outside the list logs one line naming it and keeps the current
// scene running.
#pragma once

#include "engine/scene/scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace recess {

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
 public:
  static SceneManager& get();

  void set_build_list(std::vector<std::pair<std::string, SceneBuilder>> list);
  int build_count() const { return static_cast<int>(list_.size()); }
  const std::string& build_name(int index) const { return list_.at(static_cast<std::size_t>(index)).first; }
  int index_of(std::string_view name) const;

  // Requests a load at the end of this frame; false (and one log line) for an unknown scene.
  bool load(std::string_view name);
  bool load(int index);
  bool load_pending() const { return pending_ >= 0; }
  // Destroys the active scene and builds the requested one (step 8 of the frame).
  void apply_pending();
  // Builds a scene right away (start-up, tests).
  void load_now(int index);
  void unload();

  Scene* active() const { return active_.get(); }
  std::string active_name() const { return active_ ? active_->name() : std::string(); }
  int active_index() const { return active_ ? active_->build_index() : -1; }

  // Called after each scene has been built and its creation hooks have run.
  int on_loaded(std::function<void(Scene&)> f);
  // Called just before a scene is destroyed (by a load or unload), while its objects still
  // stand: the last look at it (the mixer starts what its last frame played).
  int on_unloading(std::function<void(Scene&)> f);
  void remove_listener(int id);
  std::uint64_t loads() const { return loads_; }

 private:
  std::vector<std::pair<std::string, SceneBuilder>> list_;
  std::unique_ptr<Scene> active_;
  void destroy_active();
  std::vector<std::pair<int, std::function<void(Scene&)>>> listeners_, unloading_;
  int next_listener_ = 1;
  int pending_ = -1;
  std::uint64_t loads_ = 0;
};

}  // namespace recess
