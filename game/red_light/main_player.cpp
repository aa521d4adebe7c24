/*
 * Feeds joystick input through SteerRunner to the animator each frame, then passes the clip's
 * displacement to the character mover. Entering the gaze volume sets stopArea and gazeSince_,
 * which update reads to colour the outline and, on a hit, start Destroyer. Destroyer leads on to
 * Defeat, while the finish volume starts Victory. Once characterState leaves Alive, the red-light
 * check and both trigger handlers do nothing more.
 */
#include "game/red_light/main_player.h"

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "game/red_light/camera_controll.h"
#include "game/red_light/game_manager.h"
#include "game/red_light/runner_motion.h"
#include "game/red_light/sound_manager.h"

#include <cmath>

namespace game {

void MainPlayer::awake() { Instance = recess::Ref<MainPlayer>(this); }

void MainPlayer::start() {
  justOnce3 = true;
  stopArea = false;
  // Stays off until update sees an Alive runner in a Running race.
  joystick->set_enabled(false);
  characterState = Enums::Alive;
  // Filled before TurnColor(2) below, which indexes it.
  pickedColors = {OutlineColor(0), OutlineColor(1), OutlineColor(2)};
  winningstate = false;
  rotationspeed = 600;
  animationSpeed = 1;
  characterController = recess::Ref<recess::CharacterMover>(get_component<recess::CharacterMover>());
  animator = recess::Ref<recess::Animator>(get_component<recess::Animator>());
  TurnColor(2);
  CameraControll::Instance->ThirdPerson();
}

void MainPlayer::update() {
  GameManager& manager = *GameManager::Instance;
  // Depends on the race state alone, so steering goes on after characterState leaves Alive until
  // gameState leaves Running.
  if (manager.gameState == Enums::Running) Movement();
  if (characterState == Enums::Alive && manager.gameState == Enums::Running) {
    joystick->set_enabled(true);
    joystick->game_object().set_active(true);
    if (stopArea) {
      int color = 0;
      // A runner that was moving when the gaze arrived counts at full speed even if it has slowed
      // to a stop since. Otherwise the current speed decides, so setting off again inside the
      // volume is caught too.
      const float speed = MovingAt(gazeSince_) ? 1.0f : animationSpeed;
      const bool shoot = CaughtMoving(speed, justOnce3, color);
      TurnColor(color);
      // CaughtMoving clears justOnce3 on the first hit, so later frames cannot start a second
      // Destroyer.
      if (shoot) start_routine(Destroyer());
    }
  } else {
    joystick->game_object().set_active(false);
  }
}

void MainPlayer::Movement() {
  const float dt = recess::Time::delta_time();
  if (joystick->onDrag) {
    horizantalInput = joystick->horizontal();
    verticalInput = joystick->vertical();
    onceCheck = true;
    animationSpeed = 1;
  } else {
    horizantalInput = 0;
    verticalInput = 0;
    if (onceCheck) {
      // The release is this frame's: the slow-down counts from now, at any frame rate.
      releasedAt_ = recess::Time::time();
      animator->set_float("Input Magnitude", animator->get_float("Input Magnitude") * 2.0f / 3.0f);
      onceCheck = false;
    } else {
      // Skipped on the release frame, so the decay covers exactly the time since releasedAt_,
      // which MovingAt relies on.
      animationSpeed = SlowDown(animationSpeed, dt);
    }
  }
  SteerRunner(*animator, runnerParameters_, transform(), horizantalInput, verticalInput,
              animationSpeed, rotationspeed, dt);
}

bool MainPlayer::MovingAt(double t) const {
  if (joystick->onDrag || t < releasedAt_) return true;
  // The speed decays at a fixed rate: what it was at t follows from what it is now.
  const double then = animationSpeed * std::exp(kSlowDownRate * (recess::Time::time() - t));
  return then > 0.1;
}

void MainPlayer::on_animator_move() {
  // The clip's vertical displacement is dropped; x and z alone carry over.
  const recess::Vec3 step = animator->delta_position();
  // A fixed push down each frame keeps the runner on the ground.
  characterController->move({step.x, -5.0f, step.z});
}

void MainPlayer::on_trigger_enter(recess::Collider& other) {
  // A runner already shot can no longer win by crossing the line.
  if (characterState != Enums::Alive) return;
  if (other.game_object().compare_tag("Destroyer")) {
    stopArea = true;
    gazeSince_ = recess::Time::fixed_time();
  }
  if (other.game_object().compare_tag("FinishLine")) start_routine(Victory());
}

void MainPlayer::on_trigger_exit(recess::Collider& other) {
  // After a shot or a finish, leaving the volume must not reset the outline or the camera view
  // Victory chose.
  if (characterState != Enums::Alive) return;
  if (other.game_object().compare_tag("Destroyer")) {
    stopArea = false;
    CameraControll::Instance->ThirdPerson();
    TurnColor(2);
  }
}

void MainPlayer::TurnColor(int pickedColor) {
  // pickedColor must be 0, 1 or 2, the slots start fills.
  const recess::Color c = pickedColors[static_cast<std::size_t>(pickedColor)];
  for (const auto& r : renderers) r->shared_material().set_color("_OutlineColor", c);
}

recess::Routine MainPlayer::Destroyer() {
  // Set before the wait, so during that half second update hides the joystick and the finish line
  // is ignored.
  characterState = Enums::Dead;
  co_await recess::wait(0.5f);
  Shouted();
  GameManager& manager = *GameManager::Instance;
  // A shot lowers both counts; Victory lowers just gamefieldCharacters, so a finisher stays in
  // playerCounts.
  --manager.playerCounts;
  --manager.gamefieldCharacters;
  animator->set_bool("Dying", true);
  start_routine(Defeat());
}

void MainPlayer::Shouted() {
  recess::tween::scale(*floorBlood, {1, 1, 1}, 3.0f).delay(2.0f);
  SoundManager::Instance->GunShot->play();
  if (bloodParticle) bloodParticle->play();
}

recess::Routine MainPlayer::Defeat() {
  // Set ahead of the wait, which stops Movement for those five seconds.
  GameManager::Instance->gameState = Enums::Finish;
  co_await recess::wait(5.0f);
  GameManager& manager = *GameManager::Instance;
  manager.soundsClose = true;
  manager.inGameRuntimeCanvas->game_object().set_active(false);
  SoundManager::Instance->closeSound();
  manager.FinishGame("Lose");
}

recess::Routine MainPlayer::Victory() {
  GameManager::Instance->gamefieldCharacters--;
  characterState = Enums::Finisher;
  winningstate = true;
  CameraControll::Instance->DollWiev();
  recess::Time::set_time_scale(4);
  // Polls until no runner is left on the field. If this one was the last, the count is already 0
  // and the loop ends without waiting.
  for (;;) {
    if (GameManager::Instance->gamefieldCharacters <= 0) {
      // Normal speed returns before the closing waits, so their seven seconds are not
      // fast-forwarded.
      recess::Time::set_time_scale(1);
      GameManager::Instance->gameState = Enums::Finish;
      break;
    }
    co_await recess::wait(0.1f);
  }
  co_await recess::wait(2.0f);
  co_await recess::wait(5.0f);
  GameManager& manager = *GameManager::Instance;
  manager.soundsClose = true;
  SoundManager::Instance->closeSound();
  manager.FinishGame("Win");
}

}  // namespace game
