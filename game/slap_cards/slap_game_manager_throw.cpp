// The aim marker's wander, the strength needle, the player's physics throw with its flip check,
// the rival's turn, and the two scripted throws.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "game/slap_cards/slap_camera_positions.h"
#include "game/slap_cards/slap_game_manager.h"
#include "game/slap_cards/slap_letter_trigger.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

using namespace recess;

namespace {

// A direction of length 1e-5 or less has none: a card already on its target just falls.
Vec3 normalized(Vec3 v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0);
}

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// Turns a launched card toward world Euler angles `target` as a spin that would reach them in
// `seconds` of free flight. A tween of the pose would set the flying body's rotation at every
// frame, differently at every frame rate and against the solver once the card touches down;
// the spin is the body's own, so the throw plays out the same at any rate and the landing is
// left to the physics. The cards land within that time, so the spin never has to be stopped.
void spin_towards(Rigidbody& body, const Transform& t, Vec3 target, float seconds) {
  Quat turn = euler(target.x, target.y, target.z) * glm::inverse(t.rotation());
  if (turn.w < 0) turn = -turn;
  const float half = std::acos(std::clamp(turn.w, -1.0f, 1.0f));
  const float s = std::sin(half);
  if (s < 1e-6f) return;
  const Vec3 axis = Vec3{turn.x, turn.y, turn.z} / s;
  body.set_angular_velocity(axis * glm::degrees(2 * half) / seconds);
}

}  // namespace

void SlapGameManager::MoveRayRef() {
  const float x = random::range(-rndX, rndX);
  const float z = random::range(-rndZ, rndZ);
  GameObject& marker = *rayReferance;
  Ref<GameObject> m(&marker);
  tween::scale(marker, {0.05f, 0.05f, 0.05f}, 0.3f).on_complete([m] {
    if (m) tween::scale(*m, {0.07f, 0.07f, 0.07f}, 0.3f);
  });
  Ref<SlapGameManager> self(this);
  tween::move_local(marker, {x, 0.02f, z}, 0.7f).on_complete([self] {
    if (self && !self->rayStop) self->MoveRayRef();
  });
}

void SlapGameManager::StrengthSpin() {
  barObject->set_active(true);
  Ref<SlapGameManager> self(this);
  tween::rotate_local(*spinParent, {0, 0, -rotateZValue}, rotateSpinSpeed)
      .ease(Ease::InOutQuad)
      .on_complete([self] {
        if (!self) return;
        tween::rotate_local(*self->spinParent, {0, 0, self->rotateZValue}, self->rotateSpinSpeed)
            .ease(Ease::InOutQuad)
            .on_complete([self] {
              if (self && !self->spinStop) self->StrengthSpin();
            });
      });
}

void SlapGameManager::StrengthSpinStop() {
  spinStop = true;
  tween::cancel(*spinParent);
  log::info(number(CalculatedStrength()));
  After(1.0f, [](SlapGameManager& gm) { gm.barObject->set_active(false); });
}

float SlapGameManager::CalculatedStrength() {
  // Read to a thousandth of a degree: a needle set to exactly 5 degrees reads back from its
  // rotation a hair either side of 5, and the bounds themselves count as off-centre.
  const float z = spinParent->transform().local_euler_angles().z;
  const float tilt = std::round(delta_angle(0, z) * 1000.0f) / 1000.0f;
  return tilt > -5 && tilt < 5 ? 25.0f : 15.0f;
}

Routine SlapGameManager::ThrowingTaso(float strength) {
  if (loseCount > 5) co_return;
  co_await wait(0.1f);
  {
    GameObject& taso = *playerTaso;
    taso.transform().set_parent(&playerHandParent->transform(), true);
    const Vec3 d = normalized(taso.transform().position() - selection);
    playerTasoRig = Ref<Rigidbody>(taso.get_component<Rigidbody>());
    playerTasoRig->use_gravity = true;
    spin_towards(*playerTasoRig, taso.transform(), {0, 0, 45}, 0.1f);
    playerTasoRig->set_velocity(-strength * d);
  }
  co_await wait(1.0f);
  {
    Transform& cam = mainCamera->transform();
    cam.set_position({0, 2, 0});
    cam.look_at(rivalTaso->transform().position());
    blueFloorLetter->set_active(true);
    redFloorLetter->set_active(true);
  }
  co_await wait(0.1f);
  GameObject* detector = rivalTaso->child(1);
  SlapLetterTrigger* flip = detector ? detector->get_component<SlapLetterTrigger>() : nullptr;
  if (!flip) throw MissingReference("the rival's card has no flip detector as its second child");
  if (flip->winBool) start_routine(Win());
  else start_routine(ThrowingRival());
}

Routine SlapGameManager::ThrowingRival() {
  playerAnimator->set_bool("Idle", true);
  SlapCameraPositions::Instance()->CameraChanged(SlapEnums::rivalPosition, Ease::InQuart, 1, 1);
  co_await wait(1.0f);
  ResetLetterForRival();
  co_await wait(3.0f);
  enumStatus = SlapEnums::oppenentsTurn;
  rivalAnimator->set_trigger("ThrowingTotal");
  co_await wait(0.8f);
  blueFloorLetter->set_active(false);
  redFloorLetter->set_active(false);
}

void SlapGameManager::ThrowingTime() {
  playerTasoRig->use_gravity = false;
  playerTaso->get_component<MeshCollider>()->set_enabled(false);

  GameObject& taso = *rivalTaso;
  taso.transform().set_parent(&playerHandParent->transform(), true);
  taso.transform().set_local_position({-0.07f, 1.02f, 0});
  selection2 = playerTaso->transform().position();
  const Vec3 d = normalized(taso.transform().position() - selection2);
  log::info("Dir:" + to_string(d));
  rivalTasoRig = Ref<Rigidbody>(taso.get_component<Rigidbody>());
  rivalTasoRig->use_gravity = true;
  spin_towards(*rivalTasoRig, taso.transform(), {0, 0, 15}, 0.1f);
  rivalTasoRig->move_position({-0.1f, 1, 0});
  rivalTasoRig->set_velocity(-25.0f * d);
}

void SlapGameManager::ThrowingPlayerTime() {
  rivalTasoRig->use_gravity = false;
  rivalTaso->get_component<MeshCollider>()->set_enabled(false);

  GameObject& taso = *playerTaso;
  taso.transform().set_parent(&playerHandParent->transform(), true);
  taso.transform().set_local_position({-0.07f, 1.02f, 0});
  selection2 = rivalTaso->transform().position();
  const Vec3 d = normalized(taso.transform().position() - selection2);
  log::info("Dir:" + to_string(d));
  playerTasoRig = Ref<Rigidbody>(taso.get_component<Rigidbody>());
  playerTasoRig->use_gravity = true;
  spin_towards(*playerTasoRig, taso.transform(), {0, 0, 15}, 0.1f);
  playerTasoRig->move_position({-0.1f, 1, 0});
  playerTasoRig->set_velocity(-25.0f * d);
}

}  // namespace game
