#include "scenes/slap_cards/outcome.h"

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "game/slap_cards/slap_letter_trigger.h"

namespace scenes::slap {

using namespace recess;

void ThrowOutcome::update() {
  if (!manager) return;
  game::SlapGameManager& gm = *manager;
  const float dt = Time::delta_time();
  // The floor letters come up with the check view over the rival's card, 1.1 s into a throw.
  const bool check_view = gm.redFloorLetter && gm.redFloorLetter->active_self() &&
                          gm.enumStatus != game::SlapEnums::oppenentsTurn;
  if (!check_view) {
    checking_ = judged_ = false;
  } else if (!checking_) {
    checking_ = true;
    since_ = 0;
  }
  if (checking_ && !judged_) {
    since_ += dt;
    if (since_ + 1e-4f >= decideAfter) {
      judged_ = true;
      GameObject* detector = gm.rivalTaso ? gm.rivalTaso->child(1) : nullptr;
      auto* flip = detector ? detector->get_component<game::SlapLetterTrigger>() : nullptr;
      const bool flipped = flip && flip->winBool;
      won_ |= flipped;
      if (label) label->text = flipped ? "Flipped!" : "Missed";
      if (back) back->color = flipped ? Color{0.1f, 0.5f, 0.25f, 0.92f} : Color{0.45f, 0.08f, 0.1f, 0.92f};
      if (banner) banner->set_active(true);
      shown_ = 0;
    }
  }
  if (shown_ >= 0) {
    shown_ += dt;
    if (shown_ >= showFor) {
      shown_ = -1;
      if (banner) banner->set_active(false);
    }
  }
  if (music && music->volume <= 0.05f + 1e-4f) won_ = true;
  if (won_ && gm.skipButton && gm.skipButton->active_self()) gm.skipButton->set_active(false);
}

}  // namespace scenes::slap
