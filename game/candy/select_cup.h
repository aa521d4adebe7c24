// SelectCup: on a closed case, the pick (the case flies off, then the controller draws a tin);
// on a candy tin, its opening and the needle's appearance. The tin's opening clip calls
// NeedleActive() or CameraMove() through the scene's event bindings.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/scene/game_object.h"

namespace game {

class SelectCup : public recess::Component {
 public:
  recess::Ref<recess::Animator> Anim;
  recess::Vec3 Movepos{0, 0, 0};
  float Rotation = 0;
  float Scale = 1;
  recess::Ref<recess::GameObject> Needle;
  recess::Ref<recess::GameObject> CApTop;
  recess::Ref<recess::GameObject> Camera;

  void on_mouse_down() override;

  void MovePos();
  void OpenCup();
  void NeedleActive();
  void NeedleOpen();
  void CameraMove();
};

}  // namespace game
