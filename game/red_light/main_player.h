// MainPlayer: the user's runner. The floating joystick steers it; its speed is the run clip's own
// displacement, so the code only sets the clip's playback speed and blend and turns the runner.
// Inside the gaze volume a per-frame red-light check shoots it while it still moves; crossing the
// finish volume fast-forwards the rest of the race. Its two end routines load "Lose" or "Win".
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/fx/particles.h"
#include "engine/physics/character_mover.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/joystick.h"
#include "engine/ui/ui.h"
#include "game/red_light/runner_motion.h"
#include "game/shell/enums.h"

#include <array>
#include <vector>

namespace game {

class MainPlayer : public recess::Component {
 public:
  inline static recess::Ref<MainPlayer> Instance;
  float horizantalInput = 0;
  recess::Ref<recess::Joystick> joystick;
  float verticalInput = 0;
  recess::Ref<recess::Animator> animator;
  float rotationspeed = 600;
  recess::Ref<recess::CharacterMover> characterController;
  float animationSpeed = 1;
  bool onceCheck = false;
  bool winningstate = false;
  recess::Ref<recess::WorldText> playerNumber;
  recess::Ref<recess::GameObject> floorBlood;
  Enums::CharacterState characterState = Enums::Alive;
  recess::Ref<recess::ParticleSystem> bloodParticle;
  std::vector<recess::Ref<recess::MeshRenderer>> renderers;
  std::array<recess::Color, 3> pickedColors{};
  bool stopArea = false;
  bool justOnce3 = true;

  void awake() override;
  void start() override;
  void update() override;
  void on_animator_move() override;
  void on_trigger_enter(recess::Collider& other) override;
  void on_trigger_exit(recess::Collider& other) override;

  void TurnColor(int pickedColor);
  recess::Routine Destroyer();
  recess::Routine Defeat();
  recess::Routine Victory();
  void Shouted();
  bool isMoving() const { return animationSpeed > 0.1f; }

 private:
  void Movement();
  // Whether the runner still moved at game time t (at or before now): held then, or released
  // so recently that its speed had not yet fallen to 0.1.
  bool MovingAt(double t) const;
  RunnerParameters runnerParameters_;
  // Game time of the last release, and of the physics step in which the gaze volume reached the
  // runner: the red-light check asks whether it moved then, not at the frame that noticed.
  double releasedAt_ = -1e9;
  double gazeSince_ = 0;
};

}  // namespace game
