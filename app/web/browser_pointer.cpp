// Touches, mouse and keys to the input snapshot; see browser_pointer.h.
#include "app/web/browser_pointer.h"

#include <cstring>

namespace recess::web {

// Narrows browser events down to one pointer and a few keys, and feeds them to the queue that
// take() empties each frame. The two active flags say who holds the pointer, and a press is
// accepted only while both are clear. Positions are converted as events arrive, so the canvas size
// must be set beforehand.
void BrowserPointer::set_canvas(Vec2 css_size, Vec2 pixel_size) {
  css_size_ = css_size;
  pixel_size_ = pixel_size;
}

// With a 400 x 300 canvas drawn at 800 x 600, (100, 100) becomes (200, 400): doubled, then y
// flipped. A zero CSS size falls back to a factor of 1.
Vec2 BrowserPointer::to_pixels(Vec2 css) const {
  const float kx = css_size_.x > 0 ? pixel_size_.x / css_size_.x : 1;
  const float ky = css_size_.y > 0 ? pixel_size_.y / css_size_.y : 1;
  return {css.x * kx, pixel_size_.y - css.y * ky};
}

void BrowserPointer::touch_start(long id, Vec2 css) {
  if (touch_active_ || mouse_active_) return;  // only the first finger is the pointer
  touch_active_ = true;
  touch_id_ = id;
  queue_.down(to_pixels(css));
}

void BrowserPointer::touch_move(long id, Vec2 css) {
  if (!touch_active_ || id != touch_id_) return;
  queue_.move(to_pixels(css));
}

void BrowserPointer::touch_end(long id, Vec2 css) {
  if (!touch_active_ || id != touch_id_) return;
  touch_active_ = false;
  queue_.up(to_pixels(css));
}

void BrowserPointer::mouse_down(int button, Vec2 css) {
  if (button != 0 || touch_active_ || mouse_active_) return;
  mouse_active_ = true;
  queue_.down(to_pixels(css));
}

void BrowserPointer::mouse_move(Vec2 css) {
  // Moves pass with no button held too, so the position follows a hovering mouse.
  if (touch_active_) return;
  queue_.move(to_pixels(css));
}

void BrowserPointer::mouse_up(int button, Vec2 css) {
  if (button != 0 || !mouse_active_) return;
  mouse_active_ = false;
  queue_.up(to_pixels(css));
}

void BrowserPointer::key_down(const char* key, bool repeat) {
  // Named keys such as "Enter" are longer than one character and drop out here.
  if (repeat || !key || std::strlen(key) != 1) return;
  const char k = key[0];
  if (k >= 'a' && k <= 'z') queue_.key(static_cast<std::size_t>(k - 'a' + 'A'));
  else if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9') || k == ' ') queue_.key(static_cast<std::size_t>(k));
}

// Clearing the flags makes a late touch end or mouse up for the same press do nothing, so it is
// released once.
void BrowserPointer::release_all() {
  if (!touch_active_ && !mouse_active_) return;
  touch_active_ = false;
  mouse_active_ = false;
  queue_.up(queue_.last_position());
}


}  // namespace recess::web
