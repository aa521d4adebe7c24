#include "game/candy/object_break.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "game/candy/candy_game_manager.h"
#include "game/candy/required.h"
#include "game/candy/sugar_sound.h"

namespace game {

using namespace recess;

namespace {
// A piece with more than its two markers starts with a part that must stay where it is.
GameObject* KeptPart(GameObject& piece) { return piece.child_count() > 2 ? piece.child(0) : nullptr; }

// A marker in the first slot has no mesh collider to turn off; that is not an error.
void DisableMeshCollider(GameObject& part) {
  if (auto* c = part.get_component<MeshCollider>()) c->set_enabled(false);
}
}  // namespace

void ObjectBreak::MoveAway() {
  Required(get_component<MeshCollider>()).is_trigger = false;
  tween::move(game_object(), MovePos->transform().position(), 0.2f);
}

void ObjectBreak::ObjectBreakFunc() {
  ++sayac;
  if (sayac < 2) return;
  SugarSound::instance->BreakSound();
  Required(get_component<MeshCollider>()).is_trigger = false;
  if (GameObject* kept = KeptPart(game_object())) {
    DisableMeshCollider(*kept);
    kept->transform().set_parent(&Required(game_object().parent()).transform(), true);
  }
  tween::move(game_object(), MovePos->transform().position(), 0.2f);
}

void ObjectBreak::GameOver() {
  if (GameObject* kept = KeptPart(game_object())) DisableMeshCollider(*kept);
  SugarSound::instance->BreakSound2();
  MoveAway();
  CandyGameManager::instance->LevelFail();
  log::info("KIRILAN OBJE: " + game_object().name());
}

}  // namespace game
