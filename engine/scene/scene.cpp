/*
 * Carries objects and components through creation, activation, start, per-frame hooks and
 * destruction. Destroying runs the hooks, sets flags and releases handles at once, but memory
 * stays until collect_garbage(), so the raw pointers in the work lists remain valid while a phase
 * walks them. Hooks may create or destroy anything, which is why the loops that call them go by
 * index and test the flags again. collect_garbage() must therefore not run from inside a hook.
 */
#include "engine/scene/scene.h"

#include "engine/scene/camera.h"

#include <algorithm>

namespace recess {

Scene::Scene(std::string name, int build_index)
    : name_(std::move(name)), build_index_(build_index) {}

// Destroys from the roots so that each tree goes down through its parent. The size is read again
// on each pass because a hook may create more objects, and the second stop_all() ends routines
// started by those hooks. The pointer lists are cleared before objects_, which owns what they
// point at.
Scene::~Scene() {
  tearing_down_ = true;
  routines_.stop_all();
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    if (!o.destroyed_ && !o.transform().parent()) destroy(o);
  }
  routines_.stop_all();
  for (auto& system : systems_) system->tear_down();
  components_.clear();
  update_list_.clear();
  fixed_list_.clear();
  objects_.clear();
  systems_.clear();
}

// A child of an inactive parent starts inactive. The returned reference survives later growth of
// objects_, since the vector holds pointers to the objects.
GameObject& Scene::create(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& o = *objects_.back();
  if (parent) {
    o.transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&o.transform_);
    o.active_in_hierarchy_ = parent->active_in_hierarchy_;
  }
  return o;
}

GameObject& Scene::instantiate(const Template& t, GameObject* parent) {
  begin_build();
  GameObject& g = t.build(*this, parent);
  end_build();
  return g;
}

GameObject& Scene::instantiate(const Template& t, Vec3 position, Quat rotation, GameObject* parent) {
  begin_build();
  GameObject& g = t.build(*this, parent);
  // Placed before end_build(), so that awake and on_enable already see the final pose.
  g.transform().set_position_and_rotation(position, rotation);
  end_build();
  return g;
}

// Only the outermost bracket activates: with two open, the inner end takes building_ from 2 to 1
// and returns. The list is swapped out first because an awake may build more and refill it. Each
// component is checked again, as an earlier hook may have destroyed or deactivated it.
void Scene::end_build() {
  if (building_ > 0) --building_;
  if (building_ > 0) return;
  std::vector<Component*> pending;
  pending.swap(pending_activation_);
  for (Component* c : pending)
    if (!c->destroyed_ && c->object_->active_in_hierarchy()) activate(*c);
}

void Scene::register_component(Component& c) {
  components_.push_back(&c);
  update_list_.push_back(&c);
  fixed_list_.push_back(&c);
  if (auto* camera = dynamic_cast<Camera*>(&c)) cameras_.push_back(camera);
  // Outdates every absence record at once: a type noted absent at count 40 no longer matches at
  // 41, so the next search scans again.
  ++registrations_;
}

bool Scene::known_absent(const std::type_info& type) const {
  for (const auto& [t, at] : absent_types_)
    if (t == type) return at == registrations_;
  return false;
}

void Scene::note_absent(const std::type_info& type) const {
  for (auto& [t, at] : absent_types_)
    if (t == type) {
      at = registrations_;
      return;
    }
  absent_types_.emplace_back(type, registrations_);
}

// Toggling a component before its start can queue it twice; run_starts() skips the second entry by
// its started_ flag.
void Scene::queue_start(Component& c) {
  if (!c.started_) to_start_.push_back(&c);
}

// Inside a build bracket the call is only recorded. Otherwise awake runs once, even for a disabled
// component, and the state is checked again afterwards because awake itself may destroy, disable
// or deactivate it.
void Scene::activate(Component& c) {
  if (building_ > 0) {
    pending_activation_.push_back(&c);
    return;
  }
  if (!c.awoken_) {
    c.awoken_ = true;
    guarded(c, "awake", [&] { c.awake(); });
  }
  if (c.destroyed_ || !c.enabled_ || !c.object_->active_in_hierarchy()) return;
  guarded(c, "on_enable", [&] { c.on_enable(); });
  queue_start(c);
}

// A component that has not been awoken gets no on_disable, but routines are stopped whether or not
// it is enabled.
void Scene::deactivate(Component& c) {
  if (c.awoken_ && c.enabled_) guarded(c, "on_disable", [&] { c.on_disable(); });
  routines_.stop_owner(c);
}

void Scene::notify_deactivated(GameObject& o) {
  for (auto& s : systems_) s->on_object_deactivated(o);
}

// The flag is set before any hook runs, so a hook that destroys the same object again returns at
// once. All components are disabled before the first on_destroy, and each handle is released after
// its on_destroy, so Refs to the component still work inside that hook. The child list is copied
// because hooks may change it during the walk.
void Scene::destroy_tree(GameObject& o) {
  if (o.destroyed_) return;
  const bool was_active = o.active_in_hierarchy_;
  o.destroyed_ = true;
  if (was_active) {
    o.active_in_hierarchy_ = false;
    for (std::size_t i = 0; i < o.components_.size(); ++i)
      if (!o.components_[i]->destroyed_) deactivate(*o.components_[i]);
    notify_deactivated(o);
  }
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.destroyed_) continue;
    if (c.awoken_) guarded(c, "on_destroy", [&] { c.on_destroy(); });
    c.destroyed_ = true;
    routines_.stop_owner(c);
    c.release_handle();
  }
  const std::vector<Transform*> children = o.transform_.children();
  for (Transform* t : children) destroy_tree(t->game_object());
  o.transform_.release_handle();
  o.release_handle();
  garbage_ = true;
}

// Only the top object is detached, so that a surviving parent keeps no pointer to it; the links
// below belong to objects that are freed together.
void Scene::destroy(GameObject& o) {
  if (o.destroyed_) return;
  destroy_tree(o);
  o.transform_.detach_from_parent();
}

void Scene::destroy(Component& c) {
  if (c.destroyed_) return;
  if (c.object_->active_in_hierarchy() && c.awoken_ && c.enabled_)
    guarded(c, "on_disable", [&] { c.on_disable(); });
  if (c.awoken_) guarded(c, "on_destroy", [&] { c.on_destroy(); });
  c.destroyed_ = true;
  routines_.stop_owner(c);
  c.release_handle();
  garbage_ = true;
}

GameObject* Scene::find_with_tag(std::string_view tag) const {
  for (auto& o : objects_)
    if (!o->destroyed_ && o->active_in_hierarchy_ && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> Scene::find_all_with_tag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->destroyed_ && o->active_in_hierarchy_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

GameObject* Scene::find(std::string_view name) const {
  for (auto& o : objects_)
    if (!o->destroyed_ && o->active_in_hierarchy_ && o->name_ == name) return o.get();
  return nullptr;
}

GameObject* Scene::find_any(std::string_view name) const {
  for (auto& o : objects_)
    if (!o->destroyed_ && o->name_ == name) return o.get();
  return nullptr;
}

void Scene::run_fixed_updates() {
  const std::size_t n = fixed_list_.size();
  bool dropped = false;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = fixed_list_[i];
    if (!c->wants_fixed_update_ || !c->started_ || !c->is_active_and_enabled()) continue;
    guarded(*c, "fixed_update", [&] { c->fixed_update(); });
    dropped |= !c->wants_fixed_update_;
  }
  // Erasing waits until the loop is over, since removing an entry inside it would shift the
  // indices and skip a component.
  if (dropped)
    std::erase_if(fixed_list_, [](Component* c) { return c->started_ && !c->wants_fixed_update_; });
}

void Scene::run_starts() {
  // Starts can enable or create further components; those queue behind and start this frame.
  for (std::size_t i = 0; i < to_start_.size(); ++i) {
    Component* c = to_start_[i];
    if (c->started_ || c->destroyed_) continue;
    if (!c->is_active_and_enabled()) continue;  // started when it is next enabled
    // Set before the call, so a start that throws is not retried and one that toggles its own
    // component does not queue it again.
    c->started_ = true;
    guarded(*c, "start", [&] { c->start(); });
  }
  // This also drops components that were inactive just now; activate() queues them again when they
  // come back.
  to_start_.clear();
}

void Scene::run_updates() {
  // Components without a per-frame hook leave the list after their first call, so a crowd of
  // meshes and colliders costs nothing per frame.
  const std::size_t n = update_list_.size();
  bool dropped = false;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = update_list_[i];
    if (!c->wants_update_ || !c->started_ || c->destroyed_ || !c->enabled_ ||
        !c->object_->active_in_hierarchy_)
      continue;
    guarded(*c, "update", [&] { c->update(); });
    dropped |= !c->wants_update_;
  }
  if (dropped) std::erase_if(update_list_, [](Component* c) { return c->started_ && !c->wants_update_; });
}

// The pointer lists are purged before the owners, because each test reads destroyed_ from the
// component's own memory. Surviving objects then free the components destroyed singly, and
// destroyed objects free theirs along with themselves.
void Scene::collect_garbage() {
  if (!garbage_) return;
  garbage_ = false;
  std::erase_if(components_, [](Component* c) { return c->destroyed_; });
  std::erase_if(update_list_, [](Component* c) { return c->destroyed_; });
  std::erase_if(fixed_list_, [](Component* c) { return c->destroyed_; });
  std::erase_if(cameras_, [](Camera* c) { return c->destroyed_; });
  std::erase_if(to_start_, [](Component* c) { return c->destroyed_; });
  std::erase_if(pending_activation_, [](Component* c) { return c->destroyed_; });
  for (auto& o : objects_)
    if (!o->destroyed_)
      std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

}  // namespace recess
