/*
 * Switches two gun objects as a pair, so either call leaves exactly one of them set active; the
 * shot changes neither.
 */
#include "game/candy/red_man_shooting.h"

#include "game/candy/sugar_sound.h"

namespace game {

void RedManShooting::GunActive() {
  Gun1->set_active(false);
  Gun2->set_active(true);
}

void RedManShooting::GunPassive() {
  Gun1->set_active(true);
  Gun2->set_active(false);
}

void RedManShooting::Gun() {
  SugarSound::instance->Gunplay();
  GunPartical->play();
  BloodPartical->play();
  CharacterAnim->set_bool("Die", true);
}

}  // namespace game
