/*
 * Turns by the frame's horizontal mouse movement times RotateSpeed, so the angle follows the drag
 * rather than elapsed time.
 */
#include "game/candy/needle_rotate.h"

#include "engine/input/input.h"
#include "engine/scene/game_object.h"

namespace game {

void NeedleRotate::update() {
  if (!recess::Input::pointer_held() || !Touch) return;
  recess::Transform& t = transform();
  t.rotate_around(t.position(), t.up(), recess::Input::axis("Mouse X") * RotateSpeed);
}

}  // namespace game
