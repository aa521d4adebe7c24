// SlapAnimationManager: the duel's interface animation: the pointing-finger hint with its
// backdrop, the alternating pulse of the two colour buttons, and the press feedback of buttons.
#pragma once

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "game/shell/singleton.h"

namespace game {

class SlapAnimationManager : public Singleton<SlapAnimationManager> {
 public:
  recess::Ref<recess::GameObject> finger;
  recess::Ref<recess::GameObject> fingerBG;

  // Shows the hint 2 s after it is started, even if it was cancelled meanwhile; the controller
  // runs it as its own routine.
  recess::Routine FingerAnimation();
  // Resets the finger whether or not the hint is showing.
  void FingerAnimationCancel();
  // Red, then blue, then again, until the colour choice cancels the buttons' tweens.
  void LetterAnimation();
  void GeneralButtonClick(recess::GameObject& buttonClickAnim);
};

}  // namespace game
