// Joystick: the on-screen floating joystick. A press that begins inside its object's rectangle
// places the joystick's base where the finger went down; while the press lasts the handle
// follows the pointer within `radius` and the axes read the handle's offset, each in -1..1 (the
// pair clamped to length 1). The end of the press, or disabling the component, clears `onDrag`,
// returns both axes to 0, centres the handle and hides the base again; at rest the base stays
// hidden. A press already down in the first frame after the joystick is enabled or shown (a
// finger held through a countdown), wherever it is, takes it as if it began there and then,
// unless it is the press the joystick lost by being hidden.
// Depends on: ui (screen rectangles, canvas scale), input. Driven by the frame loop in step (1)
// of each frame the game runs, so every per-frame hook of that frame reads the same state.
// Limits: the primary pointer only; a press that began elsewhere while it was on never moves it.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace recess {

class GameObject;
class Scene;
struct InputSnapshot;

class Joystick : public Component {
 public:
  float radius = 150;    // reference pixels the handle may travel from the base's centre
  float dead_zone = 0;   // axis lengths below this read 0
  Ref<GameObject> base;    // shown while held, at the press point (optional)
  Ref<GameObject> handle;  // child of the base, moved with the pointer (optional)
  // Held flag; the name is the one the game's runner reads.
  bool onDrag = false;

  float horizontal() const { return axes_.x; }
  float vertical() const { return axes_.y; }
  Vec2 direction() const { return axes_; }

  void awake() override;
  void on_enable() override;
  void on_disable() override;

  // One frame of the primary pointer for this joystick.
  void process(const InputSnapshot& input);
  // All enabled joysticks of the scene, in creation order.
  static void process_all(Scene& scene, const InputSnapshot& input);

 private:
  void release();
  void place_visuals();

  Vec2 axes_{0, 0};
  Vec2 origin_{0, 0};   // screen pixels where the press began
  float pixels_ = 1;    // screen pixels per reference pixel of this joystick
  bool fresh_ = false;  // enabled or shown since it last took the pointer
  bool lost_press_ = false;  // hidden while dragged, and the pointer not seen up since
};

}  // namespace recess
