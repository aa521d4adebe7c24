/*
 * Matches the event by name, plays the throw sound on each match, and calls the manager's
 * ThrowingPlayerTime only while winBool is set; other names do nothing.
 */
#include "game/slap_cards/slap_player_event.h"

#include "game/slap_cards/slap_game_manager.h"
#include "game/slap_cards/slap_sound_manager.h"

namespace game {

void SlapPlayerEvent::ThrowingPlayerAnimation() {
  SlapSoundManager::Instance()->throwing->play();
  SlapGameManager& gm = *SlapGameManager::Instance();
  if (gm.winBool) gm.ThrowingPlayerTime();
}

void SlapPlayerEvent::on_animation_event(const std::string& name) {
  if (name == "ThrowingPlayerAnimation") ThrowingPlayerAnimation();
}

}  // namespace game
