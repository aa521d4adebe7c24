// SDL events to the input snapshot; see pointer_input.h.
#include "app/desktop/pointer_input.h"

namespace recess::desktop {

void PointerInput::handle(const SDL_Event& e, Vec2 window, Vec2 drawable) {
  const auto from_window = [&](float x, float y) {
    const Vec2 k{window.x > 0 ? drawable.x / window.x : 1, window.y > 0 ? drawable.y / window.y : 1};
    return Vec2{x * k.x, drawable.y - y * k.y};
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      if (touch_active_) return;  // the touch owns the pointer until it lifts
      pending_.push_back({e.type == SDL_MOUSEBUTTONDOWN ? Kind::Down : Kind::Up,
                          from_window(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || touch_active_) return;
      pending_.push_back({Kind::Move, from_window(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const Vec2 p{e.tfinger.x * drawable.x, (1 - e.tfinger.y) * drawable.y};
      if (e.type == SDL_FINGERDOWN) {
        if (touch_active_ || held_) return;  // only the first finger is the pointer
        touch_active_ = true;
        finger_ = e.tfinger.fingerId;
        touch_device_ = e.tfinger.touchId;
        pending_.push_back({Kind::Down, p});
        return;
      }
      if (!touch_active_ || e.tfinger.fingerId != finger_ || e.tfinger.touchId != touch_device_) return;
      if (e.type == SDL_FINGERUP) touch_active_ = false;
      pending_.push_back({e.type == SDL_FINGERUP ? Kind::Up : Kind::Move, p});
      return;
    }
    case SDL_KEYDOWN: {
      if (e.key.repeat) return;
      const SDL_Keycode k = e.key.keysym.sym;
      if (k >= 'a' && k <= 'z') keys_.set(static_cast<std::size_t>(k - 'a' + 'A'));
      else if ((k >= '0' && k <= '9') || k == ' ') keys_.set(static_cast<std::size_t>(k));
      return;
    }
    default:
      return;
  }
}

InputSnapshot PointerInput::take() {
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
      if (!held_) {  // a release without its press (it began outside the window)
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
  last_position_ = position_;
  return s;
}

}  // namespace recess::desktop
