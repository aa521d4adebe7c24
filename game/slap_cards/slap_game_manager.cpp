/*
 * Runs the duel's intro, turns presses into turn steps and ends the duel by loading the next
 * scene. The status field decides what a press means: an aim press fixes the target and, 2 s
 * later, opens the strength step, whose press stops the needle and leads to the throw. Both
 * presses switch to waitingScene at once, and delayed steps go through After. The physics step
 * also watches both cards for falls through the ground.
 */
#include "game/slap_cards/slap_game_manager.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "game/slap_cards/slap_animation_manager.h"
#include "game/slap_cards/slap_camera_positions.h"
#include "game/slap_cards/slap_player_trigger.h"
#include "game/slap_cards/slap_rival_trigger.h"
#include "game/slap_cards/slap_sound_manager.h"

#include <algorithm>
#include <string>

namespace game {

using namespace recess;

void SlapGameManager::start() {
  prefs::set_string("NextScene", "RunnerScene");
  prefs::set_string("LastScene", "SlapScene");
  start_routine(GameStart());
}

Routine SlapGameManager::GameStart() {
  co_await wait(1.0f);
  enumStatus = SlapEnums::idleScene;
  SlapCameraPositions::Instance()->CameraChanged(SlapEnums::idlePosition, Ease::OutQuart, 1.5f, 0);
  co_await wait(1.0f);
  // The letter pulse starts once the panel has slid in, about 2.4 s after the scene starts.
  tween::move_local_y(*letterButtons, 840, 0.4f).ease(Ease::OutBack).on_complete([] {
    if (auto& anim = SlapAnimationManager::Instance()) anim->LetterAnimation();
  });
}

void SlapGameManager::After(float seconds, std::function<void(SlapGameManager&)> f) {
  Ref<SlapGameManager> self(this);
  // The lambda holds a Ref rather than a bare this, so a call that comes due after the controller
  // is destroyed does nothing.
  tween::delayed_call(game_object(), seconds, [self, f = std::move(f)] {
    if (self) f(*self);
  });
}

void SlapGameManager::update() {
  if (Input::key_down('A') && keyAFrame_ != Time::frame_count()) {
    keyAFrame_ = Time::frame_count();
    GameOverFunc();
  }
  if (!Input::pointer_down()) return;
  // The else matters: a press handler changes the status, and one press must not be taken for both
  // steps.
  if (enumStatus == SlapEnums::strengthScene) OnStrengthPress();
  else if (enumStatus == SlapEnums::tasoScene) OnAimPress();
}

void SlapGameManager::fixed_update() {
  if (Input::key_down('A') && keyAFrame_ != Time::frame_count()) {
    keyAFrame_ = Time::frame_count();
    GameOverFunc();
  }
  if (playerTaso) CatchFallenCard(*playerTaso);
  if (rivalTaso) CatchFallenCard(*rivalTaso);
}

void SlapGameManager::CatchFallenCard(GameObject& card) {
  // The scene's ground: its top at height 0, 16 m square about the origin.
  constexpr float kBelowGround = -0.25f;
  constexpr float kGroundHalf = 7.8f;
  // A throw moves the card under playerHandParent, so a card still held in a hand is skipped.
  if (!card.active_in_hierarchy() || card.transform().parent() != &playerHandParent->transform())
    return;
  const Vec3 at = card.transform().position();
  if (!(at.y < kBelowGround)) return;
  auto* body = card.get_component<Rigidbody>();
  if (!body || body->is_kinematic) return;
  // Clamped to 7.8, just inside the 8 m edge, so the card cannot drop off the side again: x = 9
  // becomes 7.8, x = 3 stays.
  card.transform().set_position({std::clamp(at.x, -kGroundHalf, kGroundHalf), 0.02f,
                                 std::clamp(at.z, -kGroundHalf, kGroundHalf)});
  card.transform().set_rotation(euler(0, 0, 0));
  body->set_velocity({0, 0, 0});
  body->set_angular_velocity({0, 0, 0});
  // The landing is reported only for the card whose throw is in progress; any other card is just
  // laid back.
  if (&card == rivalTaso.get() && enumStatus == SlapEnums::oppenentsTurn) {
    if (auto* landing = card.get_component<SlapRivalTrigger>()) landing->Landed();
  } else if (&card == playerTaso.get() && enumStatus == SlapEnums::oppenentsTurnPlayer) {
    if (auto* landing = card.get_component<SlapPlayerTrigger>()) landing->Landed();
  }
}

void SlapGameManager::OnStrengthPress() {
  SlapSoundManager::Instance()->buttonClick->play();
  // Set first so that further presses are ignored during the 1.5 s before the throw.
  enumStatus = SlapEnums::waitingScene;
  StrengthSpinStop();
  SlapAnimationManager::Instance()->FingerAnimationCancel();
  After(1.5f, [](SlapGameManager& gm) {
    // The count was raised by the aim press, so 5 here means the fifth attempt. The status set now
    // lets CatchFallenCard report the player card's landing.
    if (gm.loseCount == 5) {
      gm.enumStatus = SlapEnums::oppenentsTurnPlayer;
      gm.winBool = true;
    }
    SlapSoundManager::Instance()->angry2->play();
    gm.playerAnimator->set_trigger("Throwing");
    // The needle was stopped 1.5 s earlier, so its angle now still gives the strength chosen at
    // the press.
    gm.start_routine(gm.ThrowingTaso(gm.CalculatedStrength()));
  });
}

void SlapGameManager::OnAimPress() {
  SlapSoundManager::Instance()->buttonClick->play();
  enumStatus = SlapEnums::waitingScene;
  ++loseCount;
  if (loseCount == 4) skipButton->set_active(true);
  log::info("Lose Count:" + std::to_string(loseCount));

  SlapAnimationManager::Instance()->FingerAnimationCancel();
  // Set before the cancel, because the marker's move starts another one on completion unless this
  // flag is up.
  rayStop = true;
  tween::cancel(*rayReferance);

  const auto found = physics::raycast(scene(), rayReferance->transform().position(), {0, -1, 0},
                                      kUnbounded, kDefaultRaycastLayers);
  // The scene lays a collider under every point the marker reaches; without a hit the attempt
  // stays counted and nothing follows.
  if (!found) return;
  hit = *found;
  // ThrowingTaso aims the card at this point.
  selection = hit.point;
  SlapCameraPositions::Instance()->CameraChanged(SlapEnums::characterPosition, Ease::InQuart, 1,
                                                 0.5f);
  // The hint waits 2 s by itself, so it appears about when the strength step below opens. The
  // camera move, 0.5 s delay plus 1 s, is over by then.
  start_routine(SlapAnimationManager::Instance()->FingerAnimation());
  After(2.0f, [](SlapGameManager& gm) {
    gm.enumStatus = SlapEnums::strengthScene;
    gm.rayReferance->set_active(false);
    gm.playerAnimator->set_trigger("handUp");
    SlapSoundManager::Instance()->angry->play();
    gm.StrengthSpin();
  });
}

void SlapGameManager::GameReset() {
  spinStop = false;
  rayStop = false;
  enumStatus = SlapEnums::tasoScene;
}

void SlapGameManager::GameOverFunc() {
  // The callbacks capture this copy and not the controller. The fade takes 1.2 s and the slide 3.5
  // s, so the scene loads about 4.7 s after the call.
  Ref<GameObject> slide = card;
  tween::alpha(*alphaBG, 1, 1.2f).on_complete([slide] {
    tween::move_local_y(*slide, -1800, 3.5f).on_complete([] {
      SceneManager::get().load("RunnerScene");
    });
  });
}

}  // namespace game
