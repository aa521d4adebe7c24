/*
 * Moves one computer runner by letting routines set the inputs and speed that update turns into
 * steering each frame while the race runs. The first running frame starts StartRunning, and
 * leaving the "Destroyer" volume starts it again. Being inside that volume sets stopArea, which
 * switches on the red-light check. That check or the manager's killAll leads to Destroyer, and the
 * finish line leads to Victory. Both change characterState first, which shuts off the triggers and
 * checks for the rest of the race.
 */
#include "game/red_light/player_ai.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/fx/material.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "game/red_light/game_manager.h"
#include "game/red_light/runner_motion.h"

namespace game {

void PlayerAI::start() {
  justOnce2 = false;
  stopArea = false;
  justOnce3 = true;
  recess::GameObject& self = game_object();
  // Children are fetched by position, so reordering them under the runner changes what is picked
  // up here.
  floorBlood = recess::Ref<recess::GameObject>(self.child(4));
  bloodParticle = recess::Ref<recess::ParticleSystem>(self.child(3)->get_component<recess::ParticleSystem>());
  shoting = recess::Ref<recess::AudioSource>(get_component<recess::AudioSource>());
  pickedColors = {OutlineColor(0), OutlineColor(1), OutlineColor(2)};
  // Each runner shows its own status, so its outline colour must not leak to the crowd.
  const recess::Shader* outline = recess::shaders::find("Outlined");
  for (const auto& r : renderers) r->own_material().shader = outline;
  // No colour index equals -1, so TurnColor(2) below is sure to write the grey outline.
  shownColor_ = -1;
  characterState = Enums::Alive;
  winningState = false;
  onceCheck = false;
  slowing = false;
  rotationspeed = 20;
  animationSpeed = 1;
  characterController = recess::Ref<recess::CharacterMover>(get_component<recess::CharacterMover>());
  animator = recess::Ref<recess::Animator>(get_component<recess::Animator>());
  TurnColor(2);
}

void PlayerAI::SetRandPar() {
  recess::random::init_state(GameManager::Instance->GenerateSeed());
  randomPar[0] = recess::random::range(0.6f, 1.0f);
  randomPar[1] = recess::random::range(0.8f, 1.0f);
  randomPar[2] = recess::random::range(-0.2f, 0.2f);
  randomPar[3] = recess::random::range(2.0f, 4.5f);
  // About 30/32 of this range is not positive, so roughly one runner in sixteen gets the second
  // burst in StartRunning.
  randomPar[4] = recess::random::range(-30.0f, 2.0f);
  randomPar[5] = recess::random::range(-1.2f, 1.0f);
  ownDyingValue = recess::random::range(0, 7);
  if (specialCharacter) {
    // -1 fails both the "> 0" test for a second burst and the "> 0.8" test for NoLuck.
    randomPar[4] = -1;
    randomPar[5] = -1;
  }
  animator->set_integer("DyingType", ownDyingValue);
}

void PlayerAI::update() {
  const GameManager& manager = *GameManager::Instance;
  if (manager.gameState == Enums::Running) {
    if (!onceCheck) {
      onceCheck = true;
      start_routine(StartRunning());
    }
    Movement();
  }
  // justOnce2 keeps killAll, which is tested every frame, from starting Destroyer twice.
  if (manager.killAll && !winningState && !justOnce2 && characterState == Enums::Alive) {
    justOnce2 = true;
    start_routine(Destroyer());
  }
  if (characterState == Enums::Alive && manager.gameState == Enums::Running && stopArea) {
    int color = 0;
    const bool shoot = CaughtMoving(animationSpeed, justOnce3, color);
    TurnColor(color);
    if (shoot) start_routine(Destroyer());
  }
}

void PlayerAI::Movement() {
  const float dt = recess::Time::delta_time();
  if (slowing) animationSpeed = SlowDown(animationSpeed, dt);
  SteerRunner(*animator, runnerParameters_, transform(), horizantalInput, verticalInput,
              animationSpeed, rotationspeed, dt);
}

// The clip's horizontal displacement moves the runner; its vertical part is replaced by a constant
// downward push.
void PlayerAI::on_animator_move() {
  const recess::Vec3 step = animator->delta_position();
  characterController->move({step.x, -5.0f, step.z});
}

// Zero inputs stop the turning in SteerRunner, while slowing lets Movement bring animationSpeed
// down over several frames. The runner therefore still counts as moving until the speed reaches
// 0.1.
void PlayerAI::StopStep() {
  horizantalInput = 0;
  verticalInput = 0;
  slowing = true;
  animator->set_float("Input Magnitude", animator->get_float("Input Magnitude") * 2.0f / 3.0f);
}

// With draws 0.8 for [0] and 3 for [3], the runner waits 0.8, runs for 3, then slows. If [4] is 1
// and [5] is -0.5, it rests for 1 + 2 - 0.5 = 2.5 and starts a second burst.
recess::Routine PlayerAI::StartRunning() {
  SetRandPar();
  slowing = false;
  co_await recess::wait(randomPar[0]);

  horizantalInput = randomPar[2];
  verticalInput = randomPar[1];
  animationSpeed = 1;
  co_await recess::wait(randomPar[3]);

  StopStep();
  if (randomPar[4] <= 0) co_return;
  co_await recess::wait(randomPar[4] + 2 + randomPar[5]);

  // StopStep zeroed the sideways input, so unless another routine has set it since, this burst
  // heads straight along z.
  verticalInput = 1;
  slowing = false;
  animationSpeed = 1;
  co_await recess::wait(randomPar[4] + 1 + randomPar[5]);
  // When [5] is zero or below, this routine leaves the runner going after the second burst.
  if (randomPar[5] > 0) StopStep();
}

// Reuses the direction already drawn by SetRandPar; only the pause is new.
recess::Routine PlayerAI::NoLuck() {
  recess::random::init_state(GameManager::Instance->GenerateSeed());
  const float pause = recess::random::range(1.5f, 4.5f);
  co_await recess::wait(pause);
  horizantalInput = randomPar[2];
  verticalInput = randomPar[1];
  animationSpeed = 1;
  slowing = false;
}

void PlayerAI::on_trigger_enter(recess::Collider& other) {
  if (characterState != Enums::Alive) return;
  if (other.game_object().compare_tag("Destroyer")) {
    stopArea = true;
    // Only the top 0.2 of a 2.2-wide range passes, about one runner in eleven.
    if (randomPar[5] > 0.8f) start_routine(NoLuck());
  }
  if (other.game_object().compare_tag("FinishLine")) start_routine(Victory());
}

void PlayerAI::on_trigger_exit(recess::Collider& other) {
  if (characterState != Enums::Alive) return;
  if (other.game_object().compare_tag("Destroyer")) {
    stopArea = false;
    TurnColor(2);
    // The new cycle draws fresh parameters, so each burst differs from the last.
    start_routine(StartRunning());
  }
}

recess::Routine PlayerAI::Destroyer() {
  // Set before the wait, so neither the triggers nor the checks in update act on a runner whose
  // death is pending.
  characterState = Enums::Dead;
  co_await recess::wait(0.5f);
  Shouted();
  GameManager& manager = *GameManager::Instance;
  --manager.playerCounts;
  --manager.gamefieldCharacters;
  animator->set_bool("Dying", true);
}

void PlayerAI::Shouted() {
  // Closed sounds suppress the blood effects too, not just the shot.
  if (GameManager::Instance->soundsClose) return;
  recess::tween::scale(*floorBlood, {1, 1, 1}, 3.0f).delay(2.0f);
  shoting->play();
  if (bloodParticle) bloodParticle->play();
}

recess::Routine PlayerAI::Victory() {
  characterState = Enums::Finisher;
  winningState = true;
  // A finisher leaves the field but stays in playerCounts, whereas Destroyer lowers both.
  --GameManager::Instance->gamefieldCharacters;
  co_await recess::wait(1.0f);
}

// The index must be 0 to 2, since the array access is unchecked.
void PlayerAI::TurnColor(int pickedColor) {
  if (pickedColor == shownColor_) return;
  shownColor_ = pickedColor;
  const recess::Color c = pickedColors[static_cast<std::size_t>(pickedColor)];
  for (const auto& r : renderers) r->own_material().set_color("_OutlineColor", c);
}

}  // namespace game
