// Sits on every marble and clicks when it knocks into another marble.
#pragma once

#include "engine/scene/component.h"

namespace game {

class SoundManager_M;

class Marble_M : public recess::Component {
 public:
  recess::Ref<SoundManager_M> soundManager;

  void awake() override;
  void on_collision_enter(const recess::Collision& collision) override;
};

}  // namespace game
