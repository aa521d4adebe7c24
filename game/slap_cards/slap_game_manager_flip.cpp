// The colour choice, the slap sequence after the rival flips the player's card, the win
// sequence after the player flips the rival's, and the two resets between throws.
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "game/slap_cards/slap_animation_manager.h"
#include "game/slap_cards/slap_camera_positions.h"
#include "game/slap_cards/slap_game_manager.h"
#include "game/slap_cards/slap_letter_trigger.h"
#include "game/slap_cards/slap_player_trigger.h"
#include "game/slap_cards/slap_rival_trigger.h"
#include "game/slap_cards/slap_sound_manager.h"

namespace game {

using namespace recess;

namespace {

// A card laid out for the next throw lies still: a thrown card can still be flying off at speed,
// and moving it keeps its velocity, so without this it would slide or fall off the ground and
// the next throw would never land.
void place_flat(GameObject& card) {
  card.transform().set_rotation(euler(0, 0, 0));
  card.transform().set_position({0, 0.02f, 0});
  if (auto* body = card.get_component<Rigidbody>()) {
    body->set_velocity({0, 0, 0});
    body->set_angular_velocity({0, 0, 0});
  }
}

void hold_in(GameObject& card, GameObject& hand) {
  card.transform().set_parent(&hand.transform(), true);
  card.transform().set_local_position({0, 0, 0});
  card.transform().set_local_rotation(Quat{1, 0, 0, 0});
}

}  // namespace

void SlapGameManager::RedLetterButton() { ChooseLetter(*redLetter3D, *blueLetter3D, false); }

void SlapGameManager::BlueLetterButton() { ChooseLetter(*blueLetter3D, *redLetter3D, true); }

void SlapGameManager::ChooseLetter(GameObject& chosen, GameObject& other, bool fingerAtPress) {
  // A second press while the panel slides away would make the card laid out as the rival's the
  // player's, and drop it out of the hand: presses after the first are ignored.
  if (colourChosen_) return;
  colourChosen_ = true;
  rivalAnimator->set_bool("Idle", true);
  bag->set_active(false);
  tween::cancel(*redLetter);
  tween::cancel(*blueLetter);
  if (fingerAtPress) start_routine(SlapAnimationManager::Instance()->FingerAnimation());

  place_flat(other);
  redLetter3D->set_active(true);
  blueLetter3D->set_active(true);
  rayReferance = Ref<GameObject>(other.child(0));
  rayReferance->set_active(true);

  playerTaso = Ref<GameObject>(&chosen);
  hold_in(chosen, *playerHand);
  rivalTaso = Ref<GameObject>(&other);
  playerTaso->set_tag("player");
  rivalTaso->set_tag("rival");

  rivalTasoRig = Ref<Rigidbody>(other.get_component<Rigidbody>());
  rivalTasoRig->use_gravity = true;
  MoveRayRef();

  Ref<SlapGameManager> self(this);
  tween::move_local_y(*letterButtons, 1500, 0.4f)
      .ease(Ease::OutBack)
      .delay(0.4f)
      .on_complete([self] {
        if (!self) return;
        SlapCameraPositions::Instance()->CameraChanged(SlapEnums::tasoPosition, Ease::OutQuart, 1,
                                                       0);
        self->start_routine(SlapAnimationManager::Instance()->FingerAnimation());
        self->enumStatus = SlapEnums::tasoScene;
      });
}

Routine SlapGameManager::SlapScene() {
  co_await wait(1.5f);
  player->transform().set_position({0, 0, 0});
  SlapCameraPositions::Instance()->CameraChanged(SlapEnums::slapPosition2, Ease::OutQuart, 1, 0);
  co_await wait(1.0f);
  rivalAnimator->set_trigger("Slap");
  co_await wait(1.5f);
  ResetForPlayer();
}

void SlapGameManager::ResetForPlayer() {
  GameObject& rival = *rivalTaso;
  rival.child(1)->get_component<SlapLetterTrigger>()->winBool = false;
  rival.get_component<SlapRivalTrigger>()->triggerActive = false;
  rival.get_component<SlapPlayerTrigger>()->triggerActive = false;

  player->transform().set_position({0, 0, -1.16f});

  GameObject& mine = *playerTaso;
  mine.get_component<Rigidbody>()->is_kinematic = false;
  mine.get_component<MeshCollider>()->set_enabled(true);
  playerTasoRig->use_gravity = false;

  rival.transform().set_parent(&playerHandParent->transform(), true);
  place_flat(rival);

  rayReferance->set_active(true);
  spinStop = false;
  rayStop = false;

  hold_in(mine, *playerHand);

  MoveRayRef();
  SlapCameraPositions::Instance()->CameraChanged(SlapEnums::tasoPosition, Ease::OutQuart, 1, 0);
  start_routine(SlapAnimationManager::Instance()->FingerAnimation());
  enumStatus = SlapEnums::tasoScene;
}

void SlapGameManager::ResetLetterForRival() {
  rivalTasoRig->use_gravity = false;
  GameObject& rival = *rivalTaso;
  hold_in(rival, *rivalHand);
  rivalTasoRig = Ref<Rigidbody>(rival.get_component<Rigidbody>());
  place_flat(*playerTaso);
}

Routine SlapGameManager::Win() {
  if (winStarted_) co_return;
  winStarted_ = true;
  SlapSoundManager& sounds = *SlapSoundManager::Instance();
  sounds.inGameMusic->volume = 0.05f;
  co_await wait(1.0f);
  SlapSoundManager::Instance()->WinFunc();
  SlapCameraPositions::Instance()->CameraChanged(SlapEnums::idlePosition, Ease::OutQuart, 1.5f, 0);
  co_await wait(1.0f);
  {
    GameObject& m = *money;
    m.set_active(true);
    m.transform().set_parent(&rivalHand->transform(), true);
    m.transform().set_local_position({0.04f, -0.05f, -0.05f});
    m.transform().set_local_euler_angles({0, 0, 130});
  }
  co_await wait(1.0f);
  rivalAnimator->set_bool("Idle", false);
  rivalAnimator->set_trigger("GiveYouMoney");
  co_await wait(2.0f);
  GameOverFunc();
}

}  // namespace game
