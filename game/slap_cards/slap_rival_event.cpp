/*
 * Routes two event names and ignores the rest. ThrowingAnimation plays the throw sound and calls
 * the manager's ThrowingTime unconditionally; SlapAnimation plays two sounds together and fires
 * the GetSlapped trigger on the player's animator.
 */
#include "game/slap_cards/slap_rival_event.h"

#include "game/slap_cards/slap_game_manager.h"
#include "game/slap_cards/slap_sound_manager.h"

namespace game {

void SlapRivalEvent::ThrowingAnimation() {
  SlapSoundManager::Instance()->throwing->play();
  SlapGameManager::Instance()->ThrowingTime();
}

void SlapRivalEvent::SlapAnimation() {
  SlapSoundManager& sounds = *SlapSoundManager::Instance();
  sounds.getSlap->play();
  sounds.slap->play();
  SlapGameManager::Instance()->playerAnimator->set_trigger("GetSlapped");
}

void SlapRivalEvent::on_animation_event(const std::string& name) {
  if (name == "ThrowingAnimation") ThrowingAnimation();
  else if (name == "SlapAnimation") SlapAnimation();
}

}  // namespace game
