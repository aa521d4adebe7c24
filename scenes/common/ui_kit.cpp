/*
 * Builders that create scene objects, fill in their components and return a reference for further
 * set-up. The interface ones stack: make_rect makes the object, make_image and make_text add
 * something drawn to it, and make_chip and make_button start from an image. pin, stretch and fit
 * adjust an object afterwards.
 */
#include "scenes/common/ui_kit.h"

#include <algorithm>

namespace scenes {

using namespace recess;

GameObject& make_camera(Scene& s, Vec3 position, Vec3 e, Color background, float fov) {
  GameObject& o = s.create("Main Camera");
  o.set_tag("MainCamera");
  o.transform().set_position(position);
  o.transform().set_euler_angles(e);
  Camera& c = o.add_component<Camera>();
  c.background = background;
  c.background_top = sky_top(background);
  c.field_of_view = fov;
  return o;
}

// A grey horizon of 0.8 gives about 0.36, 0.53 and 0.87. Blue is capped at 1, which a horizon blue
// above about 0.92 would pass, and the result is opaque whatever the horizon's alpha.
Color sky_top(Color horizon) {
  // Deeper and bluer overhead, as a clear sky is.
  return {horizon.r * 0.45f, horizon.g * 0.66f, std::min(1.0f, horizon.b * 1.04f + 0.04f), 1};
}

GameObject& make_light(Scene& s, Vec3 e) {
  GameObject& o = s.create("Directional Light");
  o.transform().set_euler_angles(e);
  return o;
}

GameObject& make_canvas(Scene& s, const std::string& name, int sort_order) {
  GameObject& o = s.create(name);
  o.add_component<Canvas>().sort_order = sort_order;
  return o;
}

GameObject& make_rect(Scene& s, GameObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                      Vec2 anchor) {
  GameObject& o = s.create(name, &parent);
  o.set_layer(5);
  o.transform().set_local_position({pos.x, pos.y, 0});
  UIRect& r = o.add_component<UIRect>();
  r.size = size;
  r.anchor = anchor;
  return o;
}

Image& make_image(Scene& s, GameObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                  Color color, const std::string& sprite) {
  // No anchor is passed, so the image starts from its parent's centre; call pin to attach it
  // elsewhere.
  GameObject& o = make_rect(s, parent, name, pos, size);
  Image& im = o.add_component<Image>();
  im.color = color;
  im.sprite = sprite;
  return im;
}

Text& make_text(Scene& s, GameObject& parent, const std::string& name, const std::string& text,
                Vec2 pos, Vec2 size, float font_size, Color color) {
  GameObject& o = make_rect(s, parent, name, pos, size);
  Text& t = o.add_component<Text>();
  t.text = text;
  t.font_size = font_size;
  t.color = color;
  return t;
}

GameObject& pin(GameObject& o, Vec2 anchor, Vec2 pos) {
  // Without a UIRect the anchor is skipped, but the object is still moved.
  if (auto* r = o.get_component<UIRect>()) r->anchor = anchor;
  o.transform().set_local_position({pos.x, pos.y, 0});
  return o;
}

GameObject& stretch(GameObject& o) {
  if (auto* r = o.get_component<UIRect>()) r->stretch = true;
  return o;
}

GameObject& fit(GameObject& o) {
  if (auto* r = o.get_component<UIRect>()) r->fit = true;
  return o;
}

Image& make_chip(Scene& s, GameObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                 float alpha) {
  Image& chip = make_image(s, parent, name, pos, size, {0.05f, 0.05f, 0.08f, alpha}, "rounded");
  // Keeps the backing out of pointer hits, since it is only decoration.
  chip.raycast_target = false;
  return chip;
}

Button& make_button(Scene& s, GameObject& parent, const std::string& name, const std::string& label,
                    Vec2 pos, Vec2 size, Color color, std::function<void()> on_click) {
  Image& back = make_image(s, parent, name, pos, size, color, "rounded");
  Button& b = back.game_object().add_component<Button>();
  b.add_listener(std::move(on_click));
  // The label is a child of the backdrop, so it moves with it, and its type follows the button's
  // height: 100 units give a size of 45.
  make_text(s, back.game_object(), name + "Label", label, {0, 0}, size, size.y * 0.45f,
            Palette::kWhite);
  return b;
}

}  // namespace scenes
