// PlayerAI: one computer runner. It knows nothing of the light: it runs in bursts whose lengths
// it draws at random, restarts a burst each time the gaze volume leaves it, and survives a red
// light only if its burst ended early enough. An unlucky draw starts it running again while the
// doll may still be watching. Special runners carry no number and never take the extra burst or
// the bad luck. Movement, red-light check, outlines and triggers work as for the user's runner.
#pragma once

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/fx/particles.h"
#include "engine/physics/character_mover.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui.h"
#include "game/red_light/runner_motion.h"
#include "game/shell/enums.h"

#include <array>
#include <cstdint>
#include <vector>

namespace game {

class PlayerAI : public recess::Component {
 public:
  bool specialCharacter = false;
  float horizantalInput = 0;
  float verticalInput = 0;
  recess::Ref<recess::Animator> animator;
  float rotationspeed = 20;
  recess::Ref<recess::CharacterMover> characterController;
  float animationSpeed = 1;
  bool onceCheck = false;
  bool slowing = false;
  Enums::CharacterState characterState = Enums::Alive;
  bool winningState = false;
  recess::Ref<recess::WorldText> playerNumber;
  recess::Ref<recess::AudioSource> shoting;
  std::vector<recess::Ref<recess::MeshRenderer>> renderers;
  std::array<recess::Color, 3> pickedColors{};
  recess::Ref<recess::ParticleSystem> bloodParticle;
  std::array<float, 6> randomPar{};
  recess::Ref<recess::GameObject> floorBlood;
  std::int32_t ownDyingValue = 0;
  bool stopArea = false;
  bool justOnce3 = true;
  bool justOnce2 = false;

  void start() override;
  void update() override;
  void on_animator_move() override;
  void on_trigger_enter(recess::Collider& other) override;
  void on_trigger_exit(recess::Collider& other) override;

  void SetRandPar();
  recess::Routine StartRunning();
  recess::Routine NoLuck();
  recess::Routine Destroyer();
  recess::Routine Victory();
  void Shouted();
  void TurnColor(int pickedColor);
  bool isMoving() const { return animationSpeed > 0.1f; }

 private:
  void Movement();
  void StopStep();

  // The colour TurnColor last put on the outlines (-1: none yet). Runners in the gaze volume
  // ask for their colour every frame; only a change is written to the materials.
  int shownColor_ = -1;
  RunnerParameters runnerParameters_;
};

}  // namespace game
