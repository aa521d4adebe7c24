// SlapRivalTrigger: on the rival's turn, the rival card's first landing flips the player's card
// and leads into the slap. Fires once per rival turn; the reset for the player re-arms it.
#pragma once

#include "engine/physics/collider.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace game {

class SlapRivalTrigger : public recess::Component {
 public:
  bool triggerActive = false;

  void on_collision_enter(const recess::Collision& collision) override;
  // The card has reached the ground: what a contact with a "floor" object does. Also called for
  // a card that has gone below the ground without a contact being seen (it passed it).
  void Landed();

 private:
  // 0.8 s after the flip: the camera looks at the flipped card and the slap begins.
  recess::Routine AfterFlip();
};

}  // namespace game
