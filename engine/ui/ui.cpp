/*
 * Works out where interface objects lie on the screen and turns pointer presses into button
 * clicks. Rectangles are not stored: each query climbs from the object to its canvas and builds
 * the result on the way back down. Hit testing combines that rectangle with the canvas groups
 * above the button. The one state kept between frames is the button under the last press, which
 * the release then checks.
 */
#include "engine/ui/ui.h"

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/scene/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

#include <algorithm>

namespace recess {

// A 540 x 960 screen gives 0.5, and 1280 x 720 gives 0.667 against the turned reference. Taking
// the smaller ratio keeps the whole reference on screen.
float Canvas::scale_factor() {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  if (w > h) return std::min(w / kReferenceHeight, h / kReferenceWidth);
  return std::min(w / kReferenceWidth, h / kReferenceHeight);
}

void Button::click() {
  const auto listeners = on_click;  // a listener may change the list
  for (auto& f : listeners)
    if (f) guarded(*this, "on_click", f);
}

namespace ui {

// The canvas ends the recursion with the full screen at scale 1, whatever its own transform says.
// Running out of parents first means no rectangle.
std::optional<ScreenRect> screen_rect(const GameObject& o) {
  if (o.get_component<Canvas>()) {
    const Vec2 s{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    return ScreenRect{s * 0.5f, s, {1, 1}};
  }
  const GameObject* parent = o.parent();
  if (!parent) return std::nullopt;
  const auto p = screen_rect(*parent);
  if (!p) return std::nullopt;
  const UIRect* r = o.get_component<UIRect>();
  const float k = Canvas::scale_factor();
  const Vec3 lp = o.transform().local_position();
  const Vec3 ls = o.transform().local_scale();
  ScreenRect out;
  out.scale = p->scale * Vec2{ls.x, ls.y};
  if (!r) {
    // A plain object passes its parent's rectangle on, moved by its local position.
    out.center = p->center + Vec2{lp.x, lp.y} * p->scale * k;
    out.size = p->size * Vec2{ls.x, ls.y};
    return out;
  }
  // Position, anchor and size are ignored here, but out.scale already holds the object's own scale
  // and still reaches its children.
  if (r->stretch) {
    out.center = p->center;
    out.size = p->size;
    return out;
  }
  // In a 1080 x 1920 canvas at factor 1, anchor (0.5, 1) with local position (0, -100) gives the
  // centre (540, 1820).
  out.center = p->center + (r->anchor - Vec2{0.5f, 0.5f}) * p->size + Vec2{lp.x, lp.y} * p->scale * k;
  out.size = r->size * out.scale * k;
  // A 1000 x 1600 panel at factor 1 in a 1920 x 1080 parent gets f = 0.675 and becomes 675 x 1080.
  // The 1 in the list prevents enlarging.
  if (r->fit && out.size.x > 0 && out.size.y > 0) {
    const float f = std::min({1.0f, p->size.x / std::abs(out.size.x), p->size.y / std::abs(out.size.y)});
    out.scale *= f;
    out.size *= f;
  }
  return out;
}

// Nested groups multiply, so two at 0.7 give 0.49, just too faint for takes_input.
float effective_alpha(const GameObject& o) {
  float a = 1;
  for (const GameObject* g = &o; g; g = g->parent()) {
    for (auto* cg : g->get_components<CanvasGroup>())
      if (cg->enabled()) a *= cg->alpha;
    if (g->get_component<Canvas>()) break;
  }
  return a;
}

bool takes_input(const GameObject& o) { return interactable(o) && effective_alpha(o) >= kVisibleAlpha; }

bool interactable(const GameObject& o) {
  for (const GameObject* g = &o; g; g = g->parent()) {
    for (auto* cg : g->get_components<CanvasGroup>())
      if (cg->enabled() && (!cg->interactable || !cg->blocks_raycasts)) return false;
    if (g->get_component<Canvas>()) break;
  }
  return true;
}

namespace {
int canvas_order(const GameObject& o) {
  for (const GameObject* g = &o; g; g = g->parent())
    if (auto* c = g->get_component<Canvas>()) return c->sort_order;
  return 0;
}

// The button a press began on, where it was then and when (driver seconds).
struct Pressed {
  Ref<Button> button;
  ScreenRect rect;
  double at = 0;
};
Pressed& pressed() {
  static Pressed p;
  return p;
}
}  // namespace

Button* button_at(Scene& scene, Vec2 point) {
  Button* best = nullptr;
  int best_order = 0;
  for (Button* b : scene.find_objects_of_type<Button>()) {
    // A button that takes no input is passed over, so it does not shield one beneath it.
    if (!b->interactable || !takes_input(b->game_object())) continue;
    const auto r = screen_rect(b->game_object());
    if (!r || !r->contains(point)) continue;
    const int order = canvas_order(b->game_object());
    // Later buttons draw on top within a canvas; higher sort orders above lower ones.
    if (!best || order >= best_order) {
      best = b;
      best_order = order;
    }
  }
  return best;
}

void process_buttons(Scene& scene, const InputSnapshot& in, double now) {
  Pressed& p = pressed();
  if (in.pointer_down) {
    Button* b = button_at(scene, in.pointer);
    p.button = Ref<Button>(b);
    p.at = now;
    if (b) p.rect = screen_rect(b->game_object()).value_or(ScreenRect{});
  }
  if (in.pointer_up) {
    Button* b = p.button.get();
    // Any release uses up the press, even one refused by the next test, which is repeated because
    // the button may have been disabled since the press.
    p.button.reset();
    if (!b || !b->is_active_and_enabled() || !b->interactable || !takes_input(b->game_object())) return;
    // A quick tap stays the button's where the button was pressed, though it slid away since.
    const bool quick_tap = now - p.at <= kTapFollowsSeconds && p.rect.contains(in.pointer);
    if (b == button_at(scene, in.pointer) || quick_tap) b->click();
  }
}

// Without a canvas above it, even an object with a UIRect falls through to the camera. No active
// camera gives nothing.
std::optional<Vec2> screen_center(Scene& scene, const GameObject& o) {
  if (o.get_component<UIRect>() || o.get_component<Canvas>()) {
    if (auto r = screen_rect(o)) return r->center;
  }
  if (Camera* cam = Camera::active(scene)) {
    const Vec2 s{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    return cam->world_to_screen(o.transform().position(), s);
  }
  return std::nullopt;
}

}  // namespace ui
}  // namespace recess
