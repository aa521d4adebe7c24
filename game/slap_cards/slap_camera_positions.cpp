/*
 * Holds a table of camera poses, filled in the start hook, and moves the camera to one of them on
 * request. A request picks a position and rotation pair by enum value and hands both to tweens, so
 * the table must be filled before the first request.
 */
#include "game/slap_cards/slap_camera_positions.h"

#include "engine/tween/tween.h"

namespace game {

using namespace recess;

void SlapCameraPositions::start() {
  _tasoPosition = {0, 0.5f, 0};
  _tasoRotation = {90, 90, 0};
  _characterPosition = {-1, 2.5f, 2};
  _characterRotation = {23, 155, 0};
  _choosePosition = {0, 2.35f, -2.35f};
  _chooseRotation = {15, 0, 0};
  _rivalPosition = {1.5f, 2.5f, -2};
  _rivalRotation = {23, 330, 0};
  _slapPosition = {-0.16f, 0.27f, 0};
  _slapRotation = {-88, 325, 125};
  _slapPosition2 = {2, 2.5f, 0.5f};
  _slapRotation2 = {25, 266, 0};
}

void SlapCameraPositions::CameraChanged(SlapEnums::CameraPosition _type, Ease curve,
                                        float _cameraSpeed, float _delay) {
  // Stored before the view is looked up, so these fields change even when the switch returns
  // early.
  ease = curve;
  cameraSpeed = _cameraSpeed;
  delaySec = _delay;
  Vec3 position, rotation;
  switch (_type) {
    case SlapEnums::tasoPosition: position = _tasoPosition, rotation = _tasoRotation; break;
    case SlapEnums::characterPosition:
      position = _characterPosition, rotation = _characterRotation;
      break;
    case SlapEnums::idlePosition: position = _choosePosition, rotation = _chooseRotation; break;
    case SlapEnums::rivalPosition: position = _rivalPosition, rotation = _rivalRotation; break;
    case SlapEnums::slapPosition: position = _slapPosition, rotation = _slapRotation; break;
    case SlapEnums::slapPosition2: position = _slapPosition2, rotation = _slapRotation2; break;
    default: return;
  }
  GameObject& cam = *mainCamera;
  // Both tweens share curve, duration and delay, so position and rotation arrive together:
  // duration 1 with delay 0.5 ends 1.5 s after the call.
  tween::move_local(cam, position, cameraSpeed).ease(ease).delay(delaySec);
  tween::rotate_local(cam, rotation, cameraSpeed).ease(ease).delay(delaySec);
}

}  // namespace game
