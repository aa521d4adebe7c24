/*
 * Three components poll the duel's manager each frame and turn its state into feedback: a verdict
 * banner, a turn label and a camera close-up. They hold no links to each other; they agree because
 * they ask the same two helpers whether the check view is up and whether the rival's card is
 * turned. Each keeps its own timers or latches, with a negative time meaning "not running".
 */
#include "scenes/slap_cards/outcome.h"

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "game/slap_cards/slap_letter_trigger.h"

namespace scenes::slap {

using namespace recess;

namespace {

// The detector is found by position, as the card's second child, so the order in which the card's
// children are created matters. A null at any step counts as not turned.
bool rival_card_turned(const game::SlapGameManager& gm) {
  GameObject* detector = gm.rivalTaso ? gm.rivalTaso->child(1) : nullptr;
  auto* flip = detector ? detector->get_component<game::SlapLetterTrigger>() : nullptr;
  return flip && flip->winBool;
}

// The floor letters come up with the check view over the rival's card, 1.1 s into a throw of
// the player's.
bool check_view(const game::SlapGameManager& gm) {
  return gm.redFloorLetter && gm.redFloorLetter->active_self() && gm.enumStatus != game::SlapEnums::oppenentsTurn;
}

}  // namespace

void ThrowOutcome::update() {
  if (!manager) return;
  game::SlapGameManager& gm = *manager;
  const float dt = Time::delta_time();
  if (!check_view(gm)) {
    // Leaving the check view re-arms both flags, so each view is judged once.
    checking_ = judged_ = false;
  } else if (!checking_) {
    checking_ = true;
    since_ = 0;
  }
  if (checking_ && !judged_) {
    since_ += dt;
    // The small tolerance absorbs rounding in the summed frame times: at 60 fps, six steps of 1/60
    // s reach 0.1 s on the sixth frame.
    if (since_ + 1e-4f >= decideAfter) {
      judged_ = true;
      const bool flipped = rival_card_turned(gm);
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
  // The card lies turned over as soon as its face touches the ground, before the check view.
  won_ |= rival_card_turned(gm);
  // won_ is never cleared, so a button shown again later is hidden at the next update.
  if (won_ && gm.skipButton && gm.skipButton->active_self()) gm.skipButton->set_active(false);
}


void TurnChip::update() {
  if (!manager || !chip) return;
  const game::SlapGameManager& gm = *manager;
  using S = game::SlapEnums;
  // A card parented to the rival's hand makes it his throw whatever the status says.
  const bool rival_holds = gm.rivalTaso && gm.rivalHand &&
                           gm.rivalTaso->transform().parent() == &gm.rivalHand->transform();
  const bool rivals = rival_holds || gm.enumStatus == S::oppenentsTurn || gm.enumStatus == S::slapScene;
  const bool playing = gm.enumStatus != S::idleScene && gm.enumStatus != S::gameOver && gm.playerTaso &&
                       !rival_card_turned(gm);
  chip->set_active(playing);
  if (!playing) return;
  if (label) label->text = rivals ? "Rival's throw" : "Your throw";
  if (back) back->color = rivals ? Color{0.6f, 0.1f, 0.16f, 0.9f} : Color{0.1f, 0.3f, 0.7f, 0.9f};
}

void WinCloseUp::update() {
  if (!manager || done_ || !manager->mainCamera) return;
  const game::SlapGameManager& gm = *manager;
  Transform& cam = manager->mainCamera->transform();
  if (since_ < 0) {
    if (!check_view(gm) || !rival_card_turned(gm) || !gm.rivalTaso) return;
    since_ = 0;
    from_ = cam.position();
    if (rival) rival->set_position(rival->position() - rival->forward() * stepBack);
  }
  since_ += Time::delta_time();
  // The win sequence's own camera move takes over.
  if (since_ > holdAtMost || (since_ > 0.2f && tween::is_tweening(*manager->mainCamera))) {
    done_ = true;
    // Back on his spot for the pay-out, which the win sequence's view shows from elsewhere.
    if (rival) rival->set_position(rival->position() + rival->forward() * stepBack);
    return;
  }
  const Vec3 card = gm.rivalTaso->transform().position();
  // A zero easeIn jumps straight to the end and avoids dividing by zero. Otherwise the move slows
  // as it arrives: k = 0.5 gives 0.75 of the way.
  const float k = easeIn > 0 ? std::min(1.0f, since_ / easeIn) : 1.0f;
  const float eased = 1 - (1 - k) * (1 - k);
  cam.set_position(glm::mix(from_, card + offset, eased));
  cam.look_at(card);
}

}  // namespace scenes::slap
