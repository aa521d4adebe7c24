// Component: the base of every behaviour a scene object carries.
// Hooks (all optional):
//   awake        creation hook: when the object is created active or first activated; runs for
//                every component of an active object, enabled or not
//   on_enable / on_disable
//   start        before the component's first per-frame hook
//   update       once per frame while enabled on an active object
//   fixed_update once per 0.02 s physics step, before the world steps
//   on_trigger_enter / on_trigger_exit / on_collision_enter   delivered after the step
//   on_mouse_down / on_mouse_up   a press that began on this object's collider, and its release
//   on_animator_move              each frame the animation moves the character (root motion)
//   on_animation_event            a named event raised by a clip of this object's controller
//   on_destroy
// An exception thrown by a hook is caught at that call and logged with the component's name.
#pragma once

#include "engine/routine/routine.h"
#include "engine/scene/handle.h"
#include "engine/scene/ref.h"

#include <string>
#include <string_view>

namespace recess {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& game_object() const { return *object_; }
  Transform& transform() const;
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Enabled, on an active object, and not destroyed: what searches and per-frame hooks use.
  bool is_active_and_enabled() const;
  bool destroyed() const { return destroyed_; }

  // The component's class name, as logs show it.
  const std::string& type_name() const;

  // Starts a timed routine owned by this component: runs its body at once up to the first wait.
  RoutineHandle start_routine(Routine routine);
  void stop_routine(const RoutineHandle& handle);
  void stop_all_routines();

  template <class T>
  T* get_component() const;

  virtual void awake() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void start() {}
  // The default implementations mark the component as not needing the call, so that the frame
  // loop skips it from then on.
  virtual void update() { wants_update_ = false; }
  virtual void fixed_update() { wants_fixed_update_ = false; }
  virtual void on_destroy() {}
  virtual void on_trigger_enter(Collider&) {}
  virtual void on_trigger_exit(Collider&) {}
  virtual void on_collision_enter(const Collision&) {}
  virtual void on_mouse_down() {}
  virtual void on_mouse_up() {}
  // The default marks the component as not handling root motion, so that the animator moves
  // the transform itself when no component of the object does.
  virtual void on_animator_move() { wants_animator_move_ = false; }
  bool wants_animator_move() const { return wants_animator_move_; }
  virtual void on_animation_event(const std::string&) {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class RoutineScheduler;

  GameObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool wants_update_ = true;
  bool wants_fixed_update_ = true;
  bool wants_animator_move_ = true;
  // Set when a routine of this component is first started: switching a crowd's meshes on and off
  // then skips the scheduler's scan of every routine for ones they never had.
  mutable bool had_routines_ = false;
  mutable std::string type_name_;
};

// Runs one hook of a component, catching and logging what it throws. Returns false if it threw.
template <class F>
bool guarded(const Component& c, std::string_view hook, F&& f);
bool report_hook_error(const Component& c, std::string_view hook, const char* what);

template <class F>
bool guarded(const Component& c, std::string_view hook, F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    return report_hook_error(c, hook, e.what());
  } catch (...) {
    return report_hook_error(c, hook, "unknown error");
  }
}

}  // namespace recess
