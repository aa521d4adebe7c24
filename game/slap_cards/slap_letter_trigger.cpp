/*
 * Latches the flag on touching the floor; leaving it again does not clear it.
 */
#include "game/slap_cards/slap_letter_trigger.h"

#include "engine/scene/game_object.h"

namespace game {

void SlapLetterTrigger::on_trigger_enter(recess::Collider& other) {
  if (other.game_object().compare_tag("floor")) winBool = true;
}

}  // namespace game
