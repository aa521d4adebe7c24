// SlapCameraPositions: the duel's six fixed camera views and the one operation that moves the
// camera between them. A request never cancels an earlier camera move.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/tween/ease.h"
#include "game/shell/singleton.h"
#include "game/slap_cards/slap_enums.h"

namespace game {

class SlapCameraPositions : public Singleton<SlapCameraPositions> {
 public:
  recess::Vec3 _tasoPosition{0, 0, 0}, _tasoRotation{0, 0, 0};
  recess::Vec3 _choosePosition{0, 0, 0}, _chooseRotation{0, 0, 0};
  recess::Vec3 _characterPosition{0, 0, 0}, _characterRotation{0, 0, 0};
  recess::Vec3 _rivalPosition{0, 0, 0}, _rivalRotation{0, 0, 0};
  recess::Vec3 _slapPosition{0, 0, 0}, _slapRotation{0, 0, 0};
  recess::Vec3 _slapPosition2{0, 0, 0}, _slapRotation2{0, 0, 0};
  recess::Ease ease = recess::Ease::Linear;  // the last curve requested
  float cameraSpeed = 0;
  float delaySec = 0;
  recess::Ref<recess::GameObject> mainCamera;

  // Fills the view table, whatever the scene held.
  void start() override;
  // Tweens the camera's local position and rotation to a view; a value outside the views only
  // records the curve, duration and delay.
  void CameraChanged(SlapEnums::CameraPosition _type, recess::Ease curve, float _cameraSpeed,
                     float _delay);
};

}  // namespace game
