// Generation-checked handles for objects and components: a stale handle is detected, never
// dangling. Main thread only.
#pragma once

#include <cstdint>

namespace recess {

struct Handle {
  std::uint32_t index = 0;  // 0 is the null handle
  std::uint32_t generation = 0;
  friend bool operator==(const Handle&, const Handle&) = default;
};

namespace handles {
Handle create();
void release(Handle h);
bool alive(Handle h);
std::uint32_t live_count();
}  // namespace handles

// Base of everything a Ref can point at: owns one handle for its lifetime, released when the
// engine destroys it (which may be before its memory is freed at the end of the frame).
class Object {
 public:
  Object() : handle_(handles::create()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { release_handle(); }

  Handle handle() const { return handle_; }
  bool alive() const { return handles::alive(handle_); }

 protected:
  friend class Scene;
  void release_handle() {
    if (handle_.index != 0) handles::release(handle_);
    handle_ = {};
  }

 private:
  Handle handle_;
};

}  // namespace recess
