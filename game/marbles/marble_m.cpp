/*
 * Freezes a marble that has dropped below the play area's limit and clicks when two marbles meet.
 * On waking it finds the match controller by tag and keeps it for the height test; without a
 * controller no marble is held.
 */
#include "game/marbles/marble_m.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/marbles/game_manager_m.h"
#include "game/marbles/sound_manager_m.h"

namespace game {

void Marble_M::awake() {
  recess::GameObject* holder = scene().find_with_tag("GameManager");
  if (!holder) return;
  if (auto* manager = holder->get_component<GameManager_M>()) {
    soundManager = manager->soundManager;
    manager_ = recess::Ref<GameManager_M>(manager);
  }
}

void Marble_M::fixed_update() {
  if (!manager_ || !(transform().position().y < manager_->playArea.lostBelow)) return;
  auto* body = get_component<recess::Rigidbody>();
  if (!body || body->is_kinematic) return;
  // A kinematic body no longer falls, and the guard above skips one already held. With the default
  // limit, a marble at -20.5 is held while one at exactly -20 is not.
  body->is_kinematic = true;
  body->set_velocity({0, 0, 0});
}

void Marble_M::on_collision_enter(const recess::Collision& collision) {
  const recess::GameObject* other = collision.game_object.get();
  if (!other) return;
  // Ground, walls and the line stay silent: only glass on glass clicks.
  if (other->compare_tag("Marble") || other->compare_tag("EnemyMarble"))
    soundManager->cilliCarpismasi->play();
}

}  // namespace game
