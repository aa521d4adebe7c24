/*
 * Registers itself as the shared instance on awake, so callers need an awakened board; a later one
 * replaces it.
 */
#include "game/candy/sugar_sound.h"

namespace game {

void SugarSound::awake() { instance = recess::Ref<SugarSound>(this); }
void SugarSound::Gunplay() { Gun->play(); }
void SugarSound::BreakSound() { Break->play(); }
void SugarSound::BreakSound2() { Break2->play(); }
void SugarSound::Winplay() { Win->play(); }
void SugarSound::Loseplay() { Lose->play(); }

}  // namespace game
