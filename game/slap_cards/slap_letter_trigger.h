// SlapLetterTrigger: the flip detector on a card's second child. Its trigger volume sits on the
// card's face side, so it can only reach the ground once the card has turned over.
#pragma once

#include "engine/physics/collider.h"
#include "engine/scene/component.h"

namespace game {

class SlapLetterTrigger : public recess::Component {
 public:
  // Set when a "floor" object enters the volume; only the reset for the player clears it.
  bool winBool = false;

  void on_trigger_enter(recess::Collider& other) override;
};

}  // namespace game
