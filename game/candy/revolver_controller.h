// RevolverController: a revolver prop that turns about its up axis while rotatingRev is set, and
// whose cylinder advances in 60-degree steps: one RotateCyl() call starts a step, the per-frame
// update carries it on at 100 degrees per second until the cylinder reaches endAngle.
#pragma once

#include "engine/scene/game_object.h"

namespace game {

class RevolverController : public recess::Component {
 public:
  float revRotSpeed = 90;
  recess::Ref<recess::GameObject> cylTr;
  bool rotatingRev = false;
  bool rotatingCyl = false;
  float endAngle = 60;

  void update() override;
  void FlipRevState();
  void RotateCyl();
};

}  // namespace game
