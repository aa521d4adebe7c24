// NeedleRotate: turns its object about its own up axis while a press that began on its collider
// is dragged sideways.
#pragma once

#include "engine/scene/component.h"

namespace game {

class NeedleRotate : public recess::Component {
 public:
  float RotateSpeed = 5;
  bool Touch = false;

  void on_mouse_down() override { Touch = true; }
  void on_mouse_up() override { Touch = false; }
  void update() override;
};

}  // namespace game
