// The thrower of the marbles scenes, for both sides: reads the user's swipe, throws the
// opponent's marbles with the vectors the match controller picks, shows the arrow hint, watches
// each thrown marble come to rest (scoring and end tests), and runs the throw follow-up: camera
// out and back, the waiting figure, the next marble and, at the last one, the finish.
//
// A swipe vector is (release x - press x, release y - press y, 0) in screen pixels: x sideways,
// y forward, away from the thrower.
#pragma once

#include "engine/core/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace game {

class GameManager_M;
class LineManager_M;

class Player_M : public recess::Component {
 public:
  recess::Ref<GameManager_M> manager;
  recess::Ref<recess::GameObject> currentMarble;
  recess::Ref<recess::Rigidbody> currentMarbleRigi;
  float throwForce = 1;     // force per pixel of swipe
  float spawnVelocity = 0.05f;  // rest threshold for each velocity component
  recess::Ref<LineManager_M> lineManager;
  recess::Ref<recess::GameObject> arrow;  // carries the canvas group that fades

  void start() override;
  void update() override;
  void fixed_update() override;

  void AppearArrow(bool isDelayed);
  void DisapearArrow(bool isDelayed);
  void ThrowTheMarble(recess::Vec3 _direction);

  bool marble_throwed() const { return isMarbleThrowed; }
  recess::Vec3 last_swipe() const { return dir; }
  // The vector of the latest throw, either side's.
  recess::Vec3 last_throw() const { return lastThrow; }

 private:
  void RestTest();
  void UserInput();
  void FollowUp();
  void ShowNextWaiting();
  void ComeBack();
  void Arrived();
  void FadeArrow(float to);

  recess::Vec2 firstMousePos{0, 0};
  // A press is down that began in this scene (its release may throw), and whether input was
  // open when it began.
  bool pressDown_ = false;
  bool pressBeganOpen_ = false;
  recess::Vec2 lastMousePos{0, 0};  // the release of the last throw
  recess::Vec3 dir{0, 0, 0};
  recess::Vec3 lastThrow{0, 0, 0};
  bool isMarbleThrowed = false;
  // The force of a throw acts in the next physics step; until that step the marble still lies
  // still at the deal point and would pass the rest test in a frame without a step.
  bool awaitingStep = false;
};

}  // namespace game
