// NeedleControll: the needle of one tin. While the screen is held the needle runs along the
// outline path, and while its tip is on the candy it scratches the surface and counts contact
// time: a warning from 2.5 s of one press, a crack at 4 s. Releasing resets the press, so the
// player traces in bursts. Leaving an "Out" marker counts towards breaking its candy piece away.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/fx/particles.h"
#include "engine/fx/path_follower.h"
#include "engine/fx/surface_painter.h"
#include "engine/scene/game_object.h"

#include <cstdint>

namespace game {

class NeedleControll : public recess::Component {
 public:
  // The needle enabled most recently.
  inline static recess::Ref<NeedleControll> instance;

  recess::Ref<recess::Animator> anim;
  recess::Ref<recess::Animator> RedPanelAnim;
  recess::Color RedPanelColor{1, 0, 0, 0.35f};
  bool GameEnd = false;
  recess::Ref<recess::GameObject> SugarPartical;
  recess::Ref<recess::SurfacePainter> hitPoint;
  std::uint32_t ObjeLayer = 0;
  recess::Ref<recess::GameObject> Point;
  bool preview = false;
  int priority = 0;
  int pressure = 0;
  int seed = 0;
  recess::Quat rotation{0, 0, 0, 0};
  recess::Ref<recess::ParticleSystem> Partical;
  float TouchTime = 0;
  recess::Ref<recess::PathFollower> splineFollower;
  float FollowSpeed = 0;
  recess::Ref<recess::GameObject> Mid;
  recess::Ref<recess::GameObject> inSugar;
  int VibrateValue = 5;

  void on_enable() override;
  void start() override;
  void update() override;
  void on_trigger_exit(recess::Collider& other) override;

  void ResetValue();
  // Bound to the end of the outline path.
  void LevelCompleted();

 private:
  // The time-out resets the drawn tin's needle even when it was never shown, before its start
  // has taken its own components.
  void TakeOwnComponents();
  // The press now down has had its first steps (animation, overlay, hint gone), however it
  // began: at the needle, or before the needle was shown.
  bool pressBegun_ = false;
};

}  // namespace game
