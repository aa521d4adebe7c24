#include "game/marbles/player_m.h"

#include "engine/input/input.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/marbles/game_manager_m.h"
#include "game/marbles/line_manager_m.h"

#include <glm/gtx/norm.hpp>

#include <utility>

namespace game {

using namespace recess;

namespace {

// Child 0 of the waiting place is the opponent's figure, child 1 the user's.
void show_waiting(GameObject& idlePlace, bool opponents) {
  if (GameObject* c = idlePlace.child(0)) c->set_active(opponents);
  if (GameObject* c = idlePlace.child(1)) c->set_active(!opponents);
}

}  // namespace

void Player_M::start() { AppearArrow(false); }

void Player_M::update() {
  RestTest();
  UserInput();
}

void Player_M::fixed_update() { awaitingStep = false; }

// The arrow becomes active at once in both cases; isDelayed only puts the fade-in off by 3 s. An
// arrow that is already active is left alone, so repeated calls do not stack fades.
void Player_M::AppearArrow(bool isDelayed) {
  if (arrow->active_self()) return;
  arrow->set_active(true);
  if (isDelayed) {
    Ref<Player_M> self(this);
    tween::delayed_call(game_object(), 3.0f, [self] {
      if (self) self->FadeArrow(1);
    });
  } else {
    FadeArrow(1);
  }
}

// Fading in leads on to DisapearArrow(true), so a hint left alone runs 1 s in, 5 s waiting and 1 s
// out. Fading to 0 ends by deactivating the arrow, which lets AppearArrow work again.
void Player_M::FadeArrow(float to) {
  auto* group = arrow->get_component<CanvasGroup>();
  if (!group) return;
  Ref<Player_M> self(this);
  Tween t = tween::alpha(*group, to, 1.0f);
  if (to > 0) {
    // Shown for a while, then the hint gets out of the way by itself.
    t.on_complete([self] {
      if (self) self->DisapearArrow(true);
    });
  } else {
    t.on_complete([self] {
      if (self && self->arrow) self->arrow->set_active(false);
    });
  }
}

void Player_M::DisapearArrow(bool isDelayed) {
  GameObject& a = *arrow;
  const bool tweening = tween::is_tweening(a);
  if (!a.active_self() && !tweening) return;
  // The running fade is dropped first, so that it and the new one do not both drive the same
  // alpha.
  if (tweening) tween::cancel(a);
  if (isDelayed) {
    // A delayed call of its own: cancelling the arrow's tweens leaves it pending.
    Ref<Player_M> self(this);
    tween::delayed_call(game_object(), 5.0f, [self] {
      if (self) self->FadeArrow(0);
    });
  } else {
    FadeArrow(0);
  }
}

void Player_M::UserInput() {
  const bool open =
      manager->isInputActive && !isMarbleThrowed && (!lineManager || lineManager->isPlayersTurn);
  // Every press is noted, open or not: a swipe begun just before the marble is dealt starts
  // where it began, never at an older press.
  if (Input::pointer_down()) {
    firstMousePos = Input::pointer_position();
    pressDown_ = true;
    pressBeganOpen_ = open;
    if (open) DisapearArrow(false);
  }
  if (!Input::pointer_up()) return;
  // A release whose press this scene never saw (held across the load) throws nothing.
  if (!std::exchange(pressDown_, false) || !open) return;
  // Compared with the release of the previous throw, not with this release.
  if (glm::length2(lastMousePos - firstMousePos) < 1e-10f) return;
  if (!pressBeganOpen_) DisapearArrow(false);
  lastMousePos = Input::pointer_position();
  dir = {lastMousePos.x - firstMousePos.x, lastMousePos.y - firstMousePos.y, 0};
  ThrowTheMarble(dir);
}

void Player_M::ThrowTheMarble(Vec3 _direction) {
  const float F = throwForce;
  lastThrow = _direction;
  manager->isInputActive = false;
  // The turn passes over here, at the throw, so ShowNextWaiting later reads whose throw comes
  // next.
  if (lineManager) lineManager->isPlayersTurn = !lineManager->isPlayersTurn;
  Rigidbody& body = *currentMarbleRigi;
  // The marble has to leave its kinematic state before the force and torque are added, or they
  // would not move it.
  body.is_kinematic = false;
  // Swipe y becomes world z, and the lift depends on throwForce alone: with throwForce 1, a swipe
  // of (30, 300, 0) gives the force (30, 0.5, 300).
  body.add_force({F * _direction.x, F * 0.5f, F * _direction.y}, ForceMode::Force);
  body.add_torque({F * _direction.y, F * 0.5f, F * _direction.x}, ForceMode::Force);
  manager->ReduceMarble();
  if (lineManager) {
    if (currentMarble->compare_tag("EnemyMarble")) {
      lineManager->lastEnemyMarble = currentMarble;
    } else {
      lineManager->lastPlayerMarble = currentMarble;
    }
  }
  FollowUp();
  isMarbleThrowed = true;
  awaitingStep = true;
}

void Player_M::RestTest() {
  if (!isMarbleThrowed || awaitingStep) return;
  const Vec3 v = currentMarbleRigi->velocity();
  const Vec3 at = currentMarble->transform().position();
  // Inside the footprint a marble must be both slow and below height 0, so one pausing at the top
  // of a bounce is not taken as settled.
  if (manager->playArea.contains(at)) {
    const bool still = v.x < spawnVelocity && v.y < spawnVelocity && v.z < spawnVelocity;
    if (!still || !(at.y < 0)) return;
  }
  // Out over a wall, the marble has left the match at once: the walls keep it from coming back.
  if (!lineManager->line) {
    // Without a line this is the hole game, judged only after the last marble. The count is read
    // when the second is up, not when the marble comes to rest.
    Ref<Player_M> self(this);
    tween::delayed_call(game_object(), 1.0f, [self] {
      if (!self) return;
      GameManager_M& m = *self->manager;
      if (m.marbleCount != 0) return;
      m.CheckForHoleFinish();
      show_waiting(*m.idlePlace, m.isWin);
    });
  } else {
    // Line scoring compares the two sides, so it waits until each has thrown a marble.
    if (lineManager->lastEnemyMarble && lineManager->lastPlayerMarble)
      lineManager->CheckForLineScore();
    if (manager->marbleCount == 0) lineManager->CheckForFinish();
  }
  // Ends the watch on this throw; left set, the scoring above would run again every frame.
  isMarbleThrowed = false;
}

// From the throw to Arrived takes about 6.5 s: 1.5 s of waiting, 2 s out, 1.5 s at the far view
// and 1.5 s back. Each stage is started by the end of the one before.
void Player_M::FollowUp() {
  Ref<Player_M> self(this);
  tween::delayed_call(game_object(), 1.5f, [self] {
    if (!self) return;
    Camera* cam = Camera::active(self->scene());
    if (!cam) return;
    tween::move(cam->game_object(), self->manager->secondCamPos->transform().position(), 2.0f)
        .on_complete([self] {
          if (self) self->ShowNextWaiting();
        });
  });
}

void Player_M::ShowNextWaiting() {
  GameManager_M& m = *manager;
  // The figure of the side that is not to throw next stands waiting.
  if (!m.isFinished) show_waiting(*m.idlePlace, lineManager->isPlayersTurn);
  Ref<Player_M> self(this);
  tween::delayed_call(game_object(), 1.5f, [self] {
    if (self) self->ComeBack();
  });
}

void Player_M::ComeBack() {
  GameManager_M& m = *manager;
  // With no marbles left the figure shows the result instead of the turn: isWin puts the
  // opponent's figure there, otherwise the user's.
  if (m.marbleCount == 0) show_waiting(*m.idlePlace, m.isWin);
  Camera* cam = Camera::active(scene());
  if (!cam) return;
  Ref<Player_M> self(this);
  tween::move(cam->game_object(), m.firstCamPos->transform().position(), 1.5f).on_complete([self] {
    if (self) self->Arrived();
  });
}

void Player_M::Arrived() {
  GameManager_M& m = *manager;
  // The count is read after GiveMarble, and input opens last, once the camera is back and the
  // dealing is done.
  m.GiveMarble();
  if (m.marbleCount == 0) m.FinishGame();
  m.isInputActive = true;
}

}  // namespace game
