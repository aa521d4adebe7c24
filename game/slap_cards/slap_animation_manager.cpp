/*
 * Drives the duel's interface motion through tweens on the finger, the two letter buttons and any
 * pressed button. The finger hint and its cancel share one reset, while the letter pulse keeps
 * itself going by having each tween's completion start the next.
 */
#include "game/slap_cards/slap_animation_manager.h"

#include "engine/tween/tween.h"
#include "game/slap_cards/slap_game_manager.h"
#include "game/slap_cards/slap_sound_manager.h"

namespace game {

using namespace recess;

Routine SlapAnimationManager::FingerAnimation() {
  co_await wait(2.0f);
  // Clears tweens left by an earlier hint, so the new ones start from scale 1 and no rotation; it
  // also hides the backdrop, which is why that is shown last.
  FingerAnimationCancel();
  tween::rotate_around(*finger, kForward, 5.0f, 0.25f).ping_pong();
  tween::scale(*finger, {0.9f, 0.9f, 0.9f}, 0.25f).ping_pong();
  fingerBG->set_active(true);
}

void SlapAnimationManager::FingerAnimationCancel() {
  GameObject& f = *finger;
  tween::cancel(f);
  f.transform().set_local_scale({1, 1, 1});
  f.transform().set_rotation(euler(0, 0, 0));
  fingerBG->set_active(false);
}

void SlapAnimationManager::LetterAnimation() {
  SlapGameManager& gm = *SlapGameManager::Instance();
  Ref<SlapAnimationManager> self(this);
  Ref<GameObject> blue = gm.blueLetter;
  tween::scale(*gm.redLetter, {1.15f, 1.15f, 0}, 0.85f)
      .ease(Ease::Punch)
      .on_complete([self, blue] {
        tween::scale(*blue, {1.15f, 1.15f, 0}, 0.85f).ease(Ease::Punch).on_complete([self] {
          if (self) self->LetterAnimation();
        });
      });
}

void SlapAnimationManager::GeneralButtonClick(GameObject& buttonClickAnim) {
  SlapSoundManager::Instance()->buttonClick->play();
  struct Step {
    float delay;
    Vec3 to;
    float duration;
  };
  static constexpr Step kSteps[] = {{0.01f, {0.8f, 0.9f, 0}, 0.1f},
                                    {0.1f, {1.05f, 1, 0}, 0.1f},
                                    {0.15f, {1, 1, 0}, 0.1f},
                                    {0.25f, {1.05f, 1, 0}, 0.1f},
                                    {0.35f, {1, 1, 0}, 0.05f}};
  // Delays count from the call, not from the previous step: the last step starts at 0.35 s and
  // ends at 0.4 s with the scale back at 1, 1.
  for (const Step& s : kSteps) tween::scale(buttonClickAnim, s.to, s.duration).delay(s.delay);
}

}  // namespace game
