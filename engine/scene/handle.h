// Generation-checked handles for objects and components: a stale handle is detected, never
// dangling. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

namespace recess {

struct Handle {
  std::uint32_t index = 0;  // 0 is the null handle
  std::uint32_t generation = 0;
  friend bool operator==(const Handle&, const Handle&) = default;
};

namespace handles {
Handle create();
void release(Handle h);
std::uint32_t live_count();

namespace detail {
// The engine's one handle table. Its definition sits here so that alive(), which every Ref
// dereference asks, compiles inline instead of a call per check.
struct Table {
  std::vector<std::uint32_t> generations{0};
  std::vector<std::uint32_t> free_list;
  std::uint32_t live = 0;
};
inline Table& table() {
  static Table t;
  return t;
}
}  // namespace detail

inline bool alive(Handle h) {
  const detail::Table& t = detail::table();
  return h.index != 0 && h.index < t.generations.size() && t.generations[h.index] == h.generation;
}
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
