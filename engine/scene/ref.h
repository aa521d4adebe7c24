// Ref<T>: the only way game code keeps an object or component. It reads empty once its target
// is destroyed, and comparisons treat a destroyed target as empty. Dereferencing an empty Ref
// throws MissingReference, which the engine catches at the hook, routine step or handler that
// made the call, and logs.
#pragma once

#include "engine/scene/handle.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace recess {

class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

std::string readable_type_name(const std::type_info& info);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), handle_(p ? static_cast<const Object*>(p)->handle() : Handle{}) {}
  Ref(T& p) : Ref(&p) {}
  template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return ptr_ && handles::alive(handle_) ? ptr_ : nullptr; }
  T& operator*() const { return deref(); }
  T* operator->() const { return &deref(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Ref(); }

  T& deref() const {
    T* p = get();
    if (!p)
      throw MissingReference("missing reference: the " + readable_type_name(typeid(T)) +
                             " has been destroyed or was never set");
    return *p;
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* ptr_ = nullptr;
  Handle handle_{};
};

}  // namespace recess
