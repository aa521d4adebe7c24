#include "game/marbles/marble_m.h"

#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/marbles/game_manager_m.h"
#include "game/marbles/sound_manager_m.h"

namespace game {

void Marble_M::awake() {
  recess::GameObject* holder = scene().find_with_tag("GameManager");
  if (!holder) return;
  if (auto* manager = holder->get_component<GameManager_M>()) soundManager = manager->soundManager;
}

void Marble_M::on_collision_enter(const recess::Collision& collision) {
  const recess::GameObject* other = collision.game_object.get();
  if (!other) return;
  // Ground, walls and the line stay silent: only glass on glass clicks.
  if (other->compare_tag("Marble") || other->compare_tag("EnemyMarble"))
    soundManager->cilliCarpismasi->play();
}

}  // namespace game
