/*
 * Keeps an object's active state in step with its ancestors and tells the scene which components
 * to activate or deactivate. A change enters through set_active or on_hierarchy_changed, and
 * refresh_active carries it down the tree.
 */
#include "engine/scene/game_object.h"

#include "engine/scene/scene.h"

namespace recess {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.object_ = this;
  components_.push_back(std::move(c));
  scene_->register_component(ref);
  // On an inactive object the component is only registered; refresh_active activates it later.
  if (active_in_hierarchy_ && !destroyed_) scene_->activate(ref);
}

void GameObject::set_active(bool active) {
  if (destroyed_ || active_self_ == active) return;
  active_self_ = active;
  on_hierarchy_changed();
}

void GameObject::on_hierarchy_changed() {
  if (destroyed_) return;
  const Transform* p = transform_.parent();
  refresh_active(p ? p->game_object().active_in_hierarchy() : true);
}

void GameObject::refresh_active(bool parent_active) {
  if (destroyed_) return;
  const bool now = parent_active && active_self_;
  const bool before = active_in_hierarchy_;
  // Stored before the hooks run, so they already read the object's new state.
  active_in_hierarchy_ = now;
  if (before && !now) {
    // Goes by index because a hook may add a component here, which can reallocate the vector.
    for (std::size_t i = 0; i < components_.size(); ++i)
      if (!components_[i]->destroyed_) scene_->deactivate(*components_[i]);
    scene_->notify_deactivated(*this);
  } else if (!before && now) {
    for (std::size_t i = 0; i < components_.size(); ++i)
      if (!components_[i]->destroyed_) scene_->activate(*components_[i]);
  }
  // The children depend on this result alone, so if it did not change, theirs cannot have either.
  if (before == now) return;
  // A copy, since hooks run further down may add, move or destroy children while this loop runs.
  const std::vector<Transform*> children = transform_.children();
  for (Transform* t : children) t->game_object().refresh_active(active_in_hierarchy_);
}

GameObject* GameObject::parent() const {
  Transform* p = transform_.parent();
  return p ? &p->game_object() : nullptr;
}

GameObject* GameObject::child(int index) const {
  Transform* t = transform_.child(index);
  return t ? &t->game_object() : nullptr;
}

// For "Body/Head" the first pass matches "Body" and leaves "Head" for the second. An empty path
// gives this object itself. Only the first living child of a given name is followed, with no
// return to a later sibling of the same name.
GameObject* GameObject::find_child(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (Transform* t : at->transform_.children())
      if (!t->game_object().destroyed_ && t->game_object().name() == part) {
        next = &t->game_object();
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(at);
}

}  // namespace recess
