// Singleton<T>: a scene component with one globally reachable instance per concrete class.
// The slot does not own the component (the scene does) and reads empty once the scene that
// held it is unloaded, until the next scene's T registers in its creation hook.
#pragma once

#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene.h"

namespace game {

template <class T>
class Singleton : public recess::Component {
 public:
  // The recorded component exactly as stored: never searched, created or checked here.
  static const recess::Ref<T>& Instance() { return instance; }

  // The creation hook. If the slot is empty (or its component destroyed), record the scene's
  // first active T, which need not be this one. Otherwise, if the scene's first active T is a
  // different component than the recorded one, destroy that component alone.
  void awake() override final {
    if (!instance) {
      instance = recess::Ref<T>(scene().template find_object_of_type<T>());
      return;
    }
    T* found = scene().template find_object_of_type<T>();
    if (found && found != instance.get()) scene().destroy(*found);
  }

 protected:
  inline static recess::Ref<T> instance;
};

}  // namespace game
