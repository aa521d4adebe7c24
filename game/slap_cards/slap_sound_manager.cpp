/*
 * Forwards each function to play on one source, which must be assigned before the call because it
 * is dereferenced directly; inGameMusic has no function here.
 */
#include "game/slap_cards/slap_sound_manager.h"

namespace game {

void SlapSoundManager::ButtonClickSoundFunc() { buttonClick->play(); }
void SlapSoundManager::SlapFunc() { slap->play(); }
void SlapSoundManager::ThrowingFunc() { throwing->play(); }
void SlapSoundManager::GetSlapFunc() { getSlap->play(); }
void SlapSoundManager::AngryFunc() { angry->play(); }
void SlapSoundManager::Angry2Func() { angry2->play(); }
void SlapSoundManager::WinFunc() { win->play(); }

}  // namespace game
