// SDL events to the input snapshot; see pointer_input.h.
#include "app/desktop/pointer_input.h"

namespace recess::desktop {

void PointerInput::handle(const SDL_Event& e, Vec2 window, Vec2 drawable) {
  const auto from_window = [&](float x, float y) {
    // Scales window coordinates to pixels and flips y. With a window of 800x600 and a drawable of
    // 1600x1200, a click at (100, 50) becomes (200, 1100). A zero window side falls back to a
    // factor of 1.
    const Vec2 k{window.x > 0 ? drawable.x / window.x : 1, window.y > 0 ? drawable.y / window.y : 1};
    return Vec2{x * k.x, drawable.y - y * k.y};
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      if (touch_active_) return;  // the touch owns the pointer until it lifts
      {
        const Vec2 at = from_window(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        if (e.type == SDL_MOUSEBUTTONDOWN) queue_.down(at);
        else queue_.up(at);
      }
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || touch_active_) return;
      queue_.move(from_window(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window with y down, so the window size
      // plays no part.
      const Vec2 p{e.tfinger.x * drawable.x, (1 - e.tfinger.y) * drawable.y};
      if (e.type == SDL_FINGERDOWN) {
        // A finger landing while the mouse button is held is refused as well; touch_active_ stays
        // false, so its later motion and lift are dropped below.
        if (touch_active_ || queue_.held()) return;  // only the first finger is the pointer
        touch_active_ = true;
        finger_ = e.tfinger.fingerId;
        touch_device_ = e.tfinger.touchId;
        queue_.down(p);
        return;
      }
      if (!touch_active_ || e.tfinger.fingerId != finger_ || e.tfinger.touchId != touch_device_) return;
      if (e.type == SDL_FINGERUP) {
        touch_active_ = false;
        queue_.up(p);
      } else {
        queue_.move(p);
      }
      return;
    }
    case SDL_KEYDOWN: {
      if (e.key.repeat) return;
      const SDL_Keycode k = e.key.keysym.sym;
      // SDL keycodes for letters are lower case: 'q' (113) is queued as 'Q' (81). Digits and space
      // pass unchanged, other keys are ignored.
      if (k >= 'a' && k <= 'z') queue_.key(static_cast<std::size_t>(k - 'a' + 'A'));
      else if ((k >= '0' && k <= '9') || k == ' ') queue_.key(static_cast<std::size_t>(k));
      return;
    }
    default:
      return;
  }
}


}  // namespace recess::desktop
