// Interface layout; see interface_layout.h.
#include "app/render/interface_layout.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/joystick.h"
#include "engine/ui/ui.h"

#include <algorithm>
#include <cmath>

namespace recess::render {

// Walks the canvases in sort order and appends their images and texts, then the bare joystick
// parts, to one batch from back to front. sprite_kind picks an image's shape from words in its
// sprite name, and the first match wins, so "ring_dot" is a ring. All quads lie at z 0, so order
// alone stacks them: parents before children, and an object's image before its text.
BatchKind sprite_kind(const std::string& sprite) {
  if (sprite.empty()) return BatchKind::Rect;
  auto has = [&](const char* w) { return sprite.find(w) != std::string::npos; };
  if (has("ring")) return BatchKind::Ring;
  if (has("circle") || has("knob") || has("Knob") || has("dot") || has("ball") || has("disc"))
    return BatchKind::Circle;
  if (has("round")) return BatchKind::Rounded;
  return BatchKind::Rect;
}

bool layout_interface(Scene& scene, int w, int h, FontAtlas& font, Batch& batch) {
  bool covered = false;
  std::vector<Canvas*> canvases = scene.find_objects_of_type<Canvas>();
  // A stable sort keeps canvases of equal sort order in the order the scene returned them.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
  const float k = Canvas::scale_factor();
  // The lambda receives itself as self in order to recurse. An inactive object ends its whole
  // branch, while one with disabled components still has its children visited.
  auto visit = [&](auto&& self, const GameObject& o, bool root) -> void {
    if (!o.active_in_hierarchy()) return;
    if (!root && o.get_component<Canvas>()) return;  // drawn as a root of its own
    const Image* image = o.get_component<Image>();
    const Text* text = o.get_component<Text>();
    if ((image && image->enabled()) || (text && text->enabled() && !text->text.empty())) {
      if (const auto r = ui::screen_rect(o)) {
        const float alpha = ui::effective_alpha(o);
        const Vec2 lo = r->center - r->size * 0.5f, hi = r->center + r->size * 0.5f;
        // An image on the canvas object itself is not drawn, though a text there is.
        if (image && image->enabled() && !root) {
          Color c = image->color;
          c.a *= alpha;
          const int fill = image->fill == Image::Fill::None ? 0 : static_cast<int>(image->fill);
          // A rectangle of 200 by 50 gives 4; zero height gives 1 instead of a division by zero.
          const float aspect = r->size.y > 0 ? std::abs(r->size.x / r->size.y) : 1;
          const Vec4 params{static_cast<float>(sprite_kind(image->sprite)), static_cast<float>(fill),
                            std::clamp(image->fill_amount, 0.0f, 1.0f), aspect};
          if (c.a > 0.001f)
            batch.add_quad({lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0}, {0, 0},
                     {1, 1}, c, params);
          // Fades, fills and shapes with open corners would let the scene show through, so they do
          // not count as covering.
          if (c.a >= 0.999f && fill == 0 && params.x == static_cast<float>(BatchKind::Rect) &&
              lo.x <= 0 && lo.y <= 0 && hi.x >= static_cast<float>(w) && hi.y >= static_cast<float>(h))
            covered = true;
        }
        if (text && text->enabled() && !text->text.empty()) {
          Color c = text->color;
          c.a *= alpha;
          const float px = text->font_size * k * std::abs(r->scale.y);
          const int align = static_cast<int>(text->align);
          Vec2 size;
          // Only the size is wanted here; add_text lays the text out again with the same values,
          // so the result fits this placement.
          font.layout(text->text, px, std::abs(r->size.x), align, size);
          // Places the block in the rectangle: from 100 to 300, a block 80 wide starts at 100, 160
          // or 220. Vertically it is always centred, with y at its top.
          const float x = align == 0 ? lo.x : align == 1 ? r->center.x - size.x / 2 : hi.x - size.x;
          const float y = r->center.y + size.y / 2;
          if (c.a > 0.001f && px > 0.5f)
            batch.add_text(font, text->text, {x, y, 0}, {1, 0, 0}, {0, 1, 0}, px, std::abs(r->size.x), align, c,
                     text->bold);
        }
      }
    }
    for (int i = 0; i < o.child_count(); ++i) self(self, *o.child(i), false);
  };
  for (Canvas* c : canvases) visit(visit, c->game_object(), true);
  // A joystick whose base and handle carry no images of their own still shows where it is held.
  for (Joystick* j : scene.find_objects_of_type<Joystick>()) {
    const auto draw_disc = [&](const GameObject* o, float diameter, BatchKind kind, Color c) {
      // Even a disabled Image on the part suppresses the disc.
      if (!o || !o->active_in_hierarchy() || o->get_component<Image>()) return;
      const auto r = ui::screen_rect(*o);
      if (!r) return;
      c.a *= ui::effective_alpha(*o);
      const Vec2 lo = r->center - Vec2{diameter / 2}, hi = r->center + Vec2{diameter / 2};
      batch.add_quad({lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0}, {0, 0}, {1, 1}, c,
               {static_cast<float>(kind), 0, 1, 1});
    };
    // Sizes come from the joystick's radius, not the parts' rectangles: radius 50 at scale 2 gives
    // a ring 200 pixels across and a handle of 90.
    draw_disc(j->base.get(), j->radius * 2 * k, BatchKind::Ring, {1, 1, 1, 0.6f});
    draw_disc(j->handle.get(), j->radius * 0.9f * k, BatchKind::Circle, {1, 1, 1, 0.85f});
  }
  return covered;
}

}  // namespace recess::render
