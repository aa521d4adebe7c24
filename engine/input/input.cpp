/*
 * Stores the frame's input in one shared snapshot and turns pointer edges into press hooks. A
 * press picks an object by camera ray and remembers it; the release goes there without a new pick.
 * A scene load must reset that memory.
 */
#include "engine/input/input.h"

#include "engine/core/screen.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace recess {

void InputSnapshot::press_key(char k) {
  // The cast matters because toupper is undefined for most negative values; 'a' and 'A' share bit
  // 65.
  const int c = std::toupper(static_cast<unsigned char>(k));
  if (c >= 0 && c < 128) keys_down.set(static_cast<std::size_t>(c));
}

bool InputSnapshot::key_down(char k) const {
  const int c = std::toupper(static_cast<unsigned char>(k));
  return c >= 0 && c < 128 && keys_down.test(static_cast<std::size_t>(c));
}

namespace {
// NaN is caught first because clamp would return it unchanged.
float held(float v, float lo, float hi) { return std::isnan(v) ? 0.0f : std::clamp(v, lo, hi); }
}  // namespace

void Input::set(const InputSnapshot& s) {
  InputSnapshot& in = state();
  in = s;
  const auto w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  in.pointer = {held(s.pointer.x, 0, w), held(s.pointer.y, 0, h)};
  // On a screen 800 wide, a horizontal delta of -1000 becomes -800.
  in.pointer_delta = {held(s.pointer_delta.x, -w, w), held(s.pointer_delta.y, -h, h)};
}

float Input::axis(std::string_view name) {
  if (name == "Mouse X") return state().pointer_delta.x * 0.1f;
  if (name == "Mouse Y") return state().pointer_delta.y * 0.1f;
  return 0;
}

namespace input {

namespace {
Ref<GameObject>& pressed_object() {
  static Ref<GameObject> r;
  return r;
}
}  // namespace

void reset_collider_presses() { pressed_object().reset(); }

void process_collider_presses(Scene& scene, const InputSnapshot& in) {
  if (in.pointer_down) {
    // Cleared first, so a press that hits nothing leaves the release no target.
    pressed_object().reset();
    Camera* cam = Camera::active(scene);
    if (cam) {
      const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
      const Ray ray = cam->screen_point_to_ray(in.pointer, screen);
      GameObject* hit = nullptr;
      for (auto& s : scene.systems())
        if ((hit = s->pick(ray))) break;
      if (hit) {
        pressed_object() = Ref<GameObject>(hit);
        for (auto* c : hit->get_components<Component>())
          if (c->is_active_and_enabled()) guarded(*c, "on_mouse_down", [&] { c->on_mouse_down(); });
      }
    }
  }
  // Comes after the press, so a snapshot with both edges presses and releases one object in a
  // single call.
  if (in.pointer_up) {
    if (GameObject* o = pressed_object().get()) {
      for (auto* c : o->get_components<Component>())
        if (c->is_active_and_enabled()) guarded(*c, "on_mouse_up", [&] { c->on_mouse_up(); });
    }
    pressed_object().reset();
  }
}

}  // namespace input
}  // namespace recess
