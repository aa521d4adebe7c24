// Components the candy scene is built with, looked up on an object: a missing one raises the
// engine's missing-reference error at the hook that asked, instead of a null dereference.
#pragma once

#include "engine/scene/ref.h"

namespace game {

template <class T>
T& Required(T* found) {
  return *recess::Ref<T>(found);
}

}  // namespace game
