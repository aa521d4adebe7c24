/*
 * Shows one of three views on request, from the race code through Instance or from the K, L and J
 * keys.
 */
#include "game/red_light/camera_controll.h"

#include "engine/input/input.h"

namespace game {

void CameraControll::awake() { Instance = recess::Ref<CameraControll>(this); }

void CameraControll::Show(const recess::Ref<recess::GameObject>& view) {
  // The other views go off before the chosen one goes on, and the chosen one is skipped so it is
  // not switched off and on again.
  for (const auto* v : {&playerCamera, &lookingAllCamera, &finishGameCamera})
    if (*v != view) (*v)->set_active(false);
  view->set_active(true);
}

void CameraControll::ThirdPerson() { Show(playerCamera); }

void CameraControll::DollWiev() { Show(finishGameCamera); }

void CameraControll::update() {
  if (recess::Input::key_down('K')) Show(playerCamera);
  if (recess::Input::key_down('L')) Show(lookingAllCamera);
  if (recess::Input::key_down('J')) Show(finishGameCamera);
}

}  // namespace game
