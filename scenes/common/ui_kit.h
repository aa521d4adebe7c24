// Small builders for the interface pieces every scene lays out: a canvas, panels, labels,
// images and buttons, in the 1080 x 1920 reference units of the canvas.
#pragma once

#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

#include <functional>
#include <string>

namespace scenes {

struct Palette {
  static constexpr recess::Color kInk{0.12f, 0.12f, 0.16f, 1};
  static constexpr recess::Color kWhite{1, 1, 1, 1};
  static constexpr recess::Color kPink{0.93f, 0.17f, 0.45f, 1};
  static constexpr recess::Color kTeal{0.05f, 0.62f, 0.55f, 1};
  static constexpr recess::Color kGold{0.98f, 0.78f, 0.2f, 1};
  static constexpr recess::Color kShade{0, 0, 0, 0.55f};
};

// A camera whose background is a sky: `background` at the horizon (the bottom of the screen)
// fading to sky_top(background) overhead.
recess::GameObject& make_camera(recess::Scene& s, recess::Vec3 position, recess::Vec3 euler,
                                recess::Color background, float fov = 60);
// The colour at the top of a sky whose horizon is `horizon`; the cameras fade from one to the
// other up the screen.
recess::Color sky_top(recess::Color horizon);
recess::GameObject& make_light(recess::Scene& s, recess::Vec3 euler);
recess::GameObject& make_canvas(recess::Scene& s, const std::string& name, int sort_order = 0);
// A rectangle under parent, centred at `pos` from the parent's anchor point.
recess::GameObject& make_rect(recess::Scene& s, recess::GameObject& parent, const std::string& name,
                              recess::Vec2 pos, recess::Vec2 size,
                              recess::Vec2 anchor = {0.5f, 0.5f});
recess::Image& make_image(recess::Scene& s, recess::GameObject& parent, const std::string& name,
                          recess::Vec2 pos, recess::Vec2 size, recess::Color color,
                          const std::string& sprite = "");
recess::Text& make_text(recess::Scene& s, recess::GameObject& parent, const std::string& name,
                        const std::string& text, recess::Vec2 pos, recess::Vec2 size,
                        float font_size, recess::Color color = Palette::kWhite);
// Re-anchors an interface object to a point of its parent (0..1 on each axis, {0.5, 1}: the
// top edge's middle), placed `pos` from it; returns the object.
recess::GameObject& pin(recess::GameObject& o, recess::Vec2 anchor, recess::Vec2 pos);
// Makes an interface object take its parent's whole rectangle (full-screen shades and tints).
recess::GameObject& stretch(recess::GameObject& o);
// Makes an interface object shrink, with all under it, to fit inside its parent when needed.
recess::GameObject& fit(recess::GameObject& o);
// A rounded dark backing behind a label, so that light text reads on a pale sky or a tint.
recess::Image& make_chip(recess::Scene& s, recess::GameObject& parent, const std::string& name,
                         recess::Vec2 pos, recess::Vec2 size, float alpha = 0.5f);

// A button with a rounded backdrop and a label; `on_click` is bound as its listener.
recess::Button& make_button(recess::Scene& s, recess::GameObject& parent, const std::string& name,
                            const std::string& label, recess::Vec2 pos, recess::Vec2 size,
                            recess::Color color, std::function<void()> on_click);

}  // namespace scenes
