/*
 * Tweens the first child in local space for one second; an empty MovePos throws from at(), and a
 * missing child raises the engine's error.
 */
#include "game/candy/sugar_change.h"

#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "game/candy/required.h"

namespace game {

void SugarChange::start() { SugarChangePos(); }

void SugarChange::SugarChangePos() {
  recess::tween::move_local(Required(game_object().child(0)), MovePos.at(0), 1.0f)
      .ease(recess::Ease::InBounce);
}

}  // namespace game
