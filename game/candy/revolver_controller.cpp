#include "game/candy/revolver_controller.h"

#include "engine/core/time.h"

namespace game {

using namespace recess;

namespace {
// Euler angles read back from a quaternion land a hair off whole steps (59.99999 for 60,
// 359.99999 for a full turn). Without this margin a step could never count as reached and the
// cylinder would hang on it.
constexpr float kReached = 0.01f;

float CylinderAngle(const Transform& cyl) {
  const float y = cyl.local_euler_angles().y;
  return y >= 360.0f - kReached ? 0.0f : y;
}
}  // namespace

void RevolverController::update() {
  if (rotatingRev) transform().rotate({0, revRotSpeed * Time::delta_time(), 0}, Space::Self);
  if (rotatingCyl) RotateCyl();
}

void RevolverController::FlipRevState() { rotatingRev = !rotatingRev; }

void RevolverController::RotateCyl() {
  Transform& cyl = cylTr->transform();
  const float angle = CylinderAngle(cyl);
  if (endAngle == 360.0f && angle < 60.0f) endAngle = 0;
  if (angle < endAngle - kReached) {
    rotatingCyl = true;
    cyl.set_local_rotation(
        rotate_towards(cyl.local_rotation(), euler(0, endAngle, 0), 100.0f * Time::delta_time()));
  } else {
    rotatingCyl = false;
    endAngle += 60;
  }
}

}  // namespace game
