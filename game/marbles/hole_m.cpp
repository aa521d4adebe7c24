/*
 * Entry and exit share one path with opposite signs, and objects with other tags are ignored. A
 * marble must keep its tag while inside, or leaving would lower the wrong score.
 */
#include "game/marbles/hole_m.h"

#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "game/marbles/game_manager_m.h"

namespace game {

void Hole_M::on_trigger_enter(recess::Collider& other) { count(other, +1); }

void Hole_M::on_trigger_exit(recess::Collider& other) { count(other, -1); }

void Hole_M::count(const recess::Collider& other, int change) {
  const recess::GameObject& o = other.game_object();
  if (o.compare_tag("EnemyMarble")) {
    manager->enemyScore += change;
  } else if (o.compare_tag("Marble")) {
    manager->playerScore += change;
  }
}

}  // namespace game
