// The interface layer's state: canvases laid out at a reference of 1080 x 1920 (portrait; turned
// to 1920 x 1080 on a landscape screen) and scaled to the screen, rectangles placed by their object's local position and scale, images,
// text labels on screen and in 3D, canvas groups and buttons. The desktop front end draws them;
// the headless trace dumps them.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace recess {

class Scene;
struct InputSnapshot;

inline constexpr float kReferenceWidth = 1080;
inline constexpr float kReferenceHeight = 1920;

// Root of a screen-space interface. Children with a UIRect lay out inside it; higher
// sort_order draws later (on top).
class Canvas : public Component {
 public:
  int sort_order = 0;
  // Canvas units per screen pixel is 1 / scale_factor(); the reference (turned to the screen's
  // orientation) fits inside the screen, so a landscape window draws the interface as large as
  // the portrait window of the same size does instead of squeezing it into a narrow column.
  static float scale_factor();
};

// A rectangle of the interface. Its centre sits at the anchor point of its parent's rectangle
// (0..1 on each axis) plus the object's local position (reference pixels); its size is `size`
// times the object's local scale (scales multiply down the tree).
// A rectangle that stretches takes its parent's whole rectangle (full-screen shades and tints
// cover any window). A rectangle that fits shrinks itself and everything under it uniformly when
// it would not fit inside its parent, so a panel laid out for portrait stays whole in landscape.
class UIRect : public Component {
 public:
  Vec2 size{100, 100};
  Vec2 anchor{0.5f, 0.5f};
  bool stretch = false;
  bool fit = false;
};

struct ScreenRect {
  Vec2 center;      // screen pixels
  Vec2 size;        // screen pixels
  Vec2 scale{1, 1}; // accumulated local scale
  bool contains(Vec2 p) const {
    return p.x >= center.x - size.x / 2 && p.x <= center.x + size.x / 2 &&
           p.y >= center.y - size.y / 2 && p.y <= center.y + size.y / 2;
  }
};

class Image : public Component {
 public:
  enum class Fill { None, Horizontal, Vertical, Radial };
  std::string sprite;  // a named sprite the renderer draws ("" draws a plain rectangle)
  Color color{1, 1, 1, 1};
  float fill_amount = 1;
  Fill fill = Fill::None;
  bool raycast_target = true;
};

enum class TextAlign { Left, Center, Right };

class Text : public Component {
 public:
  std::string text;
  float font_size = 48;  // reference pixels
  Color color{1, 1, 1, 1};
  TextAlign align = TextAlign::Center;
  bool bold = false;
};

// A label in the 3D world at its object's position: turned to face the camera, or with
// billboard off lying flat in the object's local XY plane (its X to the right, Y up), readable
// from the object's -Z side, as a number printed on a runner's back. The object's scale does
// not size the text.
class WorldText : public Component {
 public:
  std::string text;
  float size = 0.5f;  // height of a line in metres
  Color color{1, 1, 1, 1};
  bool billboard = true;
  // A rounded backing behind the text in this colour (its alpha times the text's); alpha 0: none.
  Color chip{0, 0, 0, 0};
};

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocks_raycasts = true;
};

class Button : public Component {
 public:
  bool interactable = true;
  std::vector<std::function<void()>> on_click;
  void add_listener(std::function<void()> f) { on_click.push_back(std::move(f)); }
  // Runs the listeners as a release over the button would (each guarded).
  void click();
};

namespace ui {
// The rectangle of an interface object in screen pixels, or nothing if it is not under a canvas.
std::optional<ScreenRect> screen_rect(const GameObject& o);
// The product of the canvas group alphas from this object up to its canvas.
float effective_alpha(const GameObject& o);
// Whether a canvas group on the way up blocks interaction.
bool interactable(const GameObject& o);
// Controls take input only once a player can see them: interactable, and at least half opaque
// through their canvas groups (a panel fading in ignores taps until then).
inline constexpr float kVisibleAlpha = 0.5f;
bool takes_input(const GameObject& o);
// Buttons: a press that began on a button fires it when released over it, or when released
// within kTapFollowsSeconds over the place the button had at the press (a button sliding in
// keeps the tap that found it). `now` is the driver's clock, which runs on while paused.
inline constexpr double kTapFollowsSeconds = 0.5;
void process_buttons(Scene& scene, const InputSnapshot& input, double now);
// The top-most button under a screen point that takes input.
Button* button_at(Scene& scene, Vec2 point);
// The screen centre of a named object or control: its rectangle, or its position as seen by the
// active camera.
std::optional<Vec2> screen_center(Scene& scene, const GameObject& o);
}  // namespace ui

}  // namespace recess
