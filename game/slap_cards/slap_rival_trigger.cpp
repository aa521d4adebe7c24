/*
 * Filters a landing by tag, latch and turn, then tweens the player's card over and chains a
 * delayed routine that places the camera and starts SlapScene.
 */
#include "game/slap_cards/slap_rival_trigger.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"
#include "game/slap_cards/slap_game_manager.h"

namespace game {

using namespace recess;

void SlapRivalTrigger::on_collision_enter(const Collision& collision) {
  if (!game_object().compare_tag("rival") || triggerActive) return;
  if (!collision.game_object || !collision.game_object->compare_tag("floor")) return;
  Landed();
}

void SlapRivalTrigger::Landed() {
  if (!game_object().compare_tag("rival") || triggerActive) return;
  log::info("Trigger :");
  SlapGameManager& gm = *SlapGameManager::Instance();
  if (gm.enumStatus != SlapEnums::oppenentsTurn) return;
  // Latched only after the turn check, so a landing outside the rival's turn leaves the trigger
  // armed.
  triggerActive = true;
  GameObject& card = *gm.playerTaso;
  card.get_component<Rigidbody>()->is_kinematic = true;
  // The draws keep this order: offset along Z, jump height, turn about Y.
  const float r1 = random::range(-0.5f, 0.5f);
  const float r2 = random::range(-0.5f, 0.5f);
  const int k = random::range(0, 360);
  const Vec3 local = card.transform().local_position();
  tween::move_local_z(card, local.z + r1, 0.3f);
  tween::move_local_y(card, local.y + r2, 0.5f).ease(Ease::Punch);
  Ref<SlapRivalTrigger> self(this);
  // The callback tests its Ref because this component may be gone when the turn ends.
  tween::rotate_local(card, {180, static_cast<float>(k), 0}, 0.3f).on_complete([self] {
    if (self) self->start_routine(self->AfterFlip());
  });
  log::info("Carpti");
}

Routine SlapRivalTrigger::AfterFlip() {
  // With the 0.3 s turn, this ends about 1.1 s after landing, when the 0.5 s height tween is also
  // over.
  co_await wait(0.8f);
  SlapGameManager& gm = *SlapGameManager::Instance();
  Transform& cam = gm.mainCamera->transform();
  cam.set_position({0, 2, 0});
  cam.look_at(gm.playerTaso->transform().position());
  start_routine(gm.SlapScene());
}

}  // namespace game
