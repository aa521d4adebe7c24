// Sits on every marble: clicks when it knocks into another marble, and holds a marble that has
// fallen out of the world (below the play area's floor) where it is, so none falls for ever.
#pragma once

#include "engine/scene/component.h"

namespace game {

class SoundManager_M;
class GameManager_M;

class Marble_M : public recess::Component {
 public:
  recess::Ref<SoundManager_M> soundManager;

  void awake() override;
  void fixed_update() override;
  void on_collision_enter(const recess::Collision& collision) override;

 private:
  recess::Ref<GameManager_M> manager_;
};

}  // namespace game
