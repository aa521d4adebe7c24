// Pointer events to one snapshot a frame; see pointer_queue.h.
#include "engine/input/pointer_queue.h"

namespace recess {

InputSnapshot PointerQueue::take() {
  InputSnapshot s;
  s.keys_down = keys_;
  keys_.reset();
  const Vec2 start = position_;
  while (!pending_.empty()) {
    const Pending& p = pending_.front();
    if (p.kind == Kind::Down) {
      if (s.pointer_down || s.pointer_up) break;
      if (held_) {  // a second press without a release between: the first one still holds
        pending_.pop_front();
        continue;
      }
      held_ = true;
      s.pointer_down = true;
    } else if (p.kind == Kind::Up) {
      if (!held_) {  // a release without its press
        pending_.pop_front();
        continue;
      }
      if (s.pointer_down || s.pointer_up) break;
      held_ = false;
      s.pointer_up = true;
    }
    position_ = p.position;
    pending_.pop_front();
  }
  s.pointer_held = held_;
  s.pointer = position_;
  s.pointer_delta = moved_once_ ? position_ - start : Vec2{0, 0};
  moved_once_ = true;
  return s;
}

}  // namespace recess
