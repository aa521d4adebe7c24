// CameraControll: switches between the race's three prepared views; exactly one is shown.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace game {

class CameraControll : public recess::Component {
 public:
  recess::Ref<recess::GameObject> playerCamera;
  recess::Ref<recess::GameObject> lookingAllCamera;
  recess::Ref<recess::GameObject> finishGameCamera;
  inline static recess::Ref<CameraControll> Instance;

  void awake() override;
  void update() override;
  void ThirdPerson();
  void DollWiev();

 private:
  void Show(const recess::Ref<recess::GameObject>& view);
};

}  // namespace game
