// SlapGameManager: the slap-card duel's controller. It holds the turn state and the attempt
// count, reads the player's presses, runs the intro, the aim marker, the strength needle, both
// sides' throws, the flips' consequences (slap, win, resets) and the game-over hand-over to
// "RunnerScene". The duel has no losing end: the fifth attempt is scripted to win.
//   slap_game_manager.cpp        turns, presses, intro, game over
//   slap_game_manager_throw.cpp  aim marker, strength needle, throws, rival's turn
//   slap_game_manager_flip.cpp   colour choice, slap and win sequences, resets
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"
#include "game/shell/singleton.h"
#include "game/slap_cards/slap_enums.h"

#include <functional>

namespace game {

class SlapGameManager : public Singleton<SlapGameManager> {
 public:
  recess::Ref<recess::GameObject> mainCamera;
  float rndX = 0;
  float rndZ = 0;
  recess::Ref<recess::GameObject> rayReferance;
  recess::Ref<recess::GameObject> playerTaso;
  recess::Ref<recess::GameObject> rivalTaso;
  recess::Ref<recess::GameObject> bag;
  recess::Ref<recess::GameObject> spinParent;
  float rotateZValue = 0;
  float rotateSpinSpeed = 0;
  recess::Ref<recess::GameObject> barObject;
  recess::Ref<recess::GameObject> letterButtons;
  recess::Ref<recess::GameObject> redLetter;
  recess::Ref<recess::GameObject> blueLetter;
  recess::Ref<recess::GameObject> blueFloorLetter;
  recess::Ref<recess::GameObject> redFloorLetter;
  recess::Ref<recess::GameObject> redLetter3D;
  recess::Ref<recess::GameObject> blueLetter3D;
  recess::Ref<recess::Animator> playerAnimator;
  recess::Ref<recess::Animator> rivalAnimator;
  recess::Ref<recess::GameObject> playerHand;
  recess::Ref<recess::GameObject> rivalHand;
  recess::Ref<recess::GameObject> playerHandParent;
  recess::RaycastHit hit;
  recess::Vec3 selection{0, 0, 0};
  recess::Vec3 selection2{0, 0, 0};
  recess::Ref<recess::GameObject> player;
  recess::Ref<recess::GameObject> money;
  recess::Ref<recess::Image> alphaBG;
  recess::Ref<recess::GameObject> skipButton;
  recess::Ref<recess::GameObject> card;
  SlapEnums::Status enumStatus = SlapEnums::idleScene;
  bool winBool = false;
  bool rayStop = false;
  recess::Ref<recess::Rigidbody> playerTasoRig;
  int loseCount = 0;
  bool spinStop = false;
  recess::Ref<recess::Rigidbody> rivalTasoRig;

  void start() override;
  void update() override;
  void fixed_update() override;

  recess::Routine GameStart();
  void MoveRayRef();
  recess::Routine ThrowingTaso(float strength);
  recess::Routine Win();
  recess::Routine ThrowingRival();
  void ThrowingTime();
  void ThrowingPlayerTime();
  void StrengthSpin();
  float CalculatedStrength();
  void StrengthSpinStop();
  void GameReset();
  void RedLetterButton();
  void BlueLetterButton();
  void ResetLetterForRival();
  void ResetForPlayer();
  recess::Routine SlapScene();
  void GameOverFunc();

 private:
  void OnAimPress();
  void OnStrengthPress();
  // The colour choice for either colour; `fingerAtPress` starts the hint at the press too.
  void ChooseLetter(recess::GameObject& chosen, recess::GameObject& other, bool fingerAtPress);
  // Runs f on this controller after `seconds`, unless the controller has gone by then.
  void After(float seconds, std::function<void(SlapGameManager&)> f);

  // A thrown card that has gone below the ground passed it, seen or not: on the throw that
  // must flip a card it counts as the landing, and it is laid back on the ground where it
  // went through, so that no card falls for ever.
  void CatchFallenCard(recess::GameObject& card);

  // The first colour press decides; the buttons stay pressable while their panel slides away.
  bool colourChosen_ = false;
  // On the decisive attempt both the flip check and the player card's landing reach the win;
  // the second start would fade the screen and load the next scene twice.
  bool winStarted_ = false;
  // Key A is read in the physics step; a frame without a step still sees it in the per-frame
  // hook, and a frame with two steps runs the sequence once.
  std::uint64_t keyAFrame_ = ~std::uint64_t{0};
};

}  // namespace game
