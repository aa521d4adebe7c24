// GameObject: a named, tagged node of a scene with a transform, an active flag and components.
// Objects are owned by their scene; keep them through Ref<GameObject>.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/transform.h"

#include <memory>
#include <string>
#include <vector>

namespace recess {

class Scene;

class GameObject final : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }
  // Physics layer, 0..31. Layer 2 is the one ray casts ignore by default.
  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  // Sets this object's own flag. Under an inactive parent it stays inactive in the hierarchy until
  // the parent is activated.
  void set_active(bool active);
  // True from the moment destruction begins; the memory stays until Scene::collect_garbage.
  bool destroyed() const { return destroyed_; }

  // T's constructor runs before the component is attached, so it must not use game_object() or
  // scene(). On an active object outside a build, awake and on_enable run inside this call, so
  // values set through the returned reference come too late for them.
  template <class T, class... Args>
  T& add_component(Args&&... args);
  // The first match in the order of attachment, or null. T may be a base class, as the test is a
  // dynamic_cast.
  template <class T>
  T* get_component() const;
  template <class T>
  std::vector<T*> get_components() const;
  // This object first, then its descendants depth first; inactive ones only when asked.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const;
  template <class T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const;
  // Still lists destroyed components until garbage is collected, so check destroyed() when walking
  // it.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  GameObject* parent() const;
  int child_count() const { return transform_.child_count(); }
  GameObject* child(int index) const;
  // A descendant by a path of names ("Body/Head"), or nothing.
  GameObject* find_child(std::string_view path) const;

 private:
  friend class Scene;
  friend class Transform;
  void attach(std::unique_ptr<Component> c);
  void on_hierarchy_changed();
  // Recomputes the cached state from the parent's, runs the activation or deactivation that
  // follows, and recurses only on a change.
  void refresh_active(bool parent_active);
  template <class T>
  void collect_in_children(std::vector<T*>& out, bool include_inactive, bool first_only) const;

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  // Cached: active_self_ and the parent's own cached value. Scene::create copies it from the
  // parent and refresh_active maintains it, so readers need not walk up the tree.
  bool active_in_hierarchy_ = true;
  bool destroyed_ = false;
  // Declared before components_, so it is destroyed after them and still exists while their
  // destructors run.
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T& GameObject::add_component(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *owned;
  attach(std::move(owned));
  return ref;
}

template <class T>
T* GameObject::get_component() const {
  for (auto& c : components_)
    if (!c->destroyed_)
      if (auto* p = dynamic_cast<T*>(c.get())) return p;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_components() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (!c->destroyed_)
      if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
  return out;
}

template <class T>
void GameObject::collect_in_children(std::vector<T*>& out, bool include_inactive,
                                     bool first_only) const {
  // An inactive object ends the search for its whole subtree, because its descendants are inactive
  // too.
  if (!include_inactive && !active_in_hierarchy_) return;
  for (auto& c : components_) {
    if (c->destroyed_) continue;
    if (auto* p = dynamic_cast<T*>(c.get())) {
      out.push_back(p);
      if (first_only) return;
    }
  }
  for (Transform* t : transform_.children()) {
    t->game_object().collect_in_children(out, include_inactive, first_only);
    // Relies on out being empty at the outermost call; anything in it counts as the first match
    // and stops the walk.
    if (first_only && !out.empty()) return;
  }
}

template <class T>
T* GameObject::get_component_in_children(bool include_inactive) const {
  std::vector<T*> out;
  collect_in_children(out, include_inactive, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::get_components_in_children(bool include_inactive) const {
  std::vector<T*> out;
  collect_in_children(out, include_inactive, false);
  return out;
}

template <class T>
T* Component::get_component() const {
  // Defined here because it needs the complete GameObject; the component must already be attached.
  return object_->get_component<T>();
}

}  // namespace recess
