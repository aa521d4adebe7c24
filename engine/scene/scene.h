// Scene: owns its objects, their components, the routine scheduler and the scene's systems
// (physics, tweens). Queries follow creation order. Loading another scene destroys all of it.
#pragma once

#include "engine/scene/routine_scheduler.h"
#include "engine/scene/game_object.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace recess {

class Camera;
struct Ray {
  Vec3 origin;
  Vec3 direction;
};

// A part of the engine that lives with a scene and takes part in the frame (physics, tweens,
// particles).
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // Step (3) of the frame, once per fixed step, after the components' physics-step hooks.
  virtual void fixed_step(float dt) { (void)dt; }
  // Step (7) of the frame, after the tweens, by the frame's scaled time.
  virtual void frame_step(float dt) { (void)dt; }
  // The object (or an ancestor) went inactive or is being destroyed: forget its overlaps
  // without leave events.
  virtual void on_object_deactivated(GameObject& object) { (void)object; }
  // The first object a pointer ray meets, for press hooks; nothing by default.
  virtual GameObject* pick(const Ray& ray) { (void)ray; return nullptr; }
  // The scene is being torn down: its objects are gone; let go of what refers to them.
  virtual void tear_down() {}
};

// A stored object that is copied into a scene: a function that builds the copy under a parent.
struct Template {
  std::function<GameObject&(Scene&, GameObject* parent)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

class Scene {
 public:
  Scene(std::string name, int build_index);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int build_index() const { return build_index_; }

  GameObject& create(std::string name, GameObject* parent = nullptr);
  // Copies a template under parent, keeping the template's pose relative to the new parent.
  GameObject& instantiate(const Template& t, GameObject* parent = nullptr);
  // Copies a template at a world position and rotation, under parent if given.
  GameObject& instantiate(const Template& t, Vec3 position, Quat rotation,
                          GameObject* parent = nullptr);
  void destroy(GameObject& object);
  void destroy(Component& component);
  bool tearing_down() const { return tearing_down_; }

  // The first enabled component of type T on an active object, in creation order.
  template <class T>
  T* find_object_of_type() const;
  template <class T>
  std::vector<T*> find_objects_of_type() const;
  GameObject* find_with_tag(std::string_view tag) const;
  std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
  // The first active object with that name, or nothing.
  GameObject* find(std::string_view name) const;
  // The first object with that name, active or not.
  GameObject* find_any(std::string_view name) const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  const std::vector<Component*>& components() const { return components_; }
  // Every camera component of the scene, in creation order, enabled or not (the active one is
  // asked for by faces and labels every frame: a scan of all components would be most of it).
  const std::vector<Camera*>& cameras() const { return cameras_; }

  RoutineScheduler& routines() { return routines_; }

  // The scene's system of type T, created on first use.
  template <class T>
  T& system();
  template <class T>
  T* find_system() const;
  const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }

  // Creation hooks of what is built inside the bracket wait for its end, so a builder can lay
  // out a whole scene (or a template copy) before any component looks for another.
  void begin_build() { ++building_; }
  void end_build();

  // Frame phases (see FrameLoop).
  void run_fixed_updates();
  void run_starts();
  void run_updates();
  void collect_garbage();

  // Engine side: lifecycle notifications from objects and components.
  void register_component(Component& c);
  void activate(Component& c);    // object became active: awake (once) and enable
  void deactivate(Component& c);  // object went inactive: disable, stop routines
  void notify_deactivated(GameObject& o);
  void queue_start(Component& c);

 private:
  void destroy_tree(GameObject& object);
  // Searches run every frame (the joystick's, from step 1) for types most scenes do not have;
  // a dynamic_cast per component each frame cost more than all the per-frame hooks. A type
  // no component could be cast to is remembered until the next component is added.
  bool known_absent(const std::type_info& type) const;
  void note_absent(const std::type_info& type) const;
  template <class T>
  bool none_of_type() const;

  std::string name_;
  int build_index_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;
  std::vector<Component*> update_list_;  // creation order; those known to want per-frame hooks
  std::vector<Component*> fixed_list_;   // likewise for physics-step hooks
  std::vector<Camera*> cameras_;
  std::vector<Component*> pending_activation_;
  std::vector<Component*> to_start_;
  std::vector<Component*> scratch_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  std::vector<std::type_index> system_types_;
  std::vector<const std::type_info*> system_type_ids_;
  RoutineScheduler routines_;
  mutable std::vector<std::pair<std::type_index, std::uint64_t>> absent_types_;
  std::uint64_t registrations_ = 0;
  int building_ = 0;
  bool garbage_ = false;
  bool tearing_down_ = false;
};

template <class T>
bool Scene::none_of_type() const {
  for (Component* c : components_)
    if (dynamic_cast<T*>(c)) return false;
  return true;
}

template <class T>
T* Scene::find_object_of_type() const {
  if (known_absent(typeid(T))) return nullptr;
  for (Component* c : components_)
    if (c->is_active_and_enabled())
      if (auto* p = dynamic_cast<T*>(c)) return p;
  if (none_of_type<T>()) note_absent(typeid(T));
  return nullptr;
}

template <class T>
std::vector<T*> Scene::find_objects_of_type() const {
  std::vector<T*> out;
  if (known_absent(typeid(T))) return out;
  for (Component* c : components_)
    if (c->is_active_and_enabled())
      if (auto* p = dynamic_cast<T*>(c)) out.push_back(p);
  if (out.empty() && none_of_type<T>()) note_absent(typeid(T));
  return out;
}

template <class T>
T& Scene::system() {
  if (T* s = find_system<T>()) return *s;
  systems_.push_back(std::make_unique<T>(*this));
  system_types_.emplace_back(typeid(T));
  system_type_ids_.push_back(&typeid(T));
  return static_cast<T&>(*systems_.back());
}

template <class T>
T* Scene::find_system() const {
  // Asked by every runner every frame: the type's own record first, and only then by name (two
  // records of one type can exist across shared libraries).
  for (std::size_t i = 0; i < systems_.size(); ++i)
    if (system_type_ids_[i] == &typeid(T)) return static_cast<T*>(systems_[i].get());
  for (std::size_t i = 0; i < systems_.size(); ++i)
    if (system_types_[i] == std::type_index(typeid(T))) return static_cast<T*>(systems_[i].get());
  return nullptr;
}

}  // namespace recess
