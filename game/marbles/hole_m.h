// The hole's trigger volume: each side's score in the hole game is the number of its marbles
// lying inside it, so a marble knocked out of the hole stops counting.
#pragma once

#include "engine/scene/component.h"

namespace game {

class GameManager_M;

class Hole_M : public recess::Component {
 public:
  recess::Ref<GameManager_M> manager;

  void on_trigger_enter(recess::Collider& other) override;
  void on_trigger_exit(recess::Collider& other) override;

 private:
  void count(const recess::Collider& other, int change);
};

}  // namespace game
