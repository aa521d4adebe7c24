/*
 * Drives the needle from the held pointer: each frame it sets the path speed, casts a ray down at
 * the candy and adds contact time. Too much contact in one press ends the round through
 * ObjectBreak and CandyGameManager, while a release goes to ResetValue. Trigger exits record the
 * piece being traced, which is the one a crack breaks.
 */
#include "game/candy/needle_controll.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/services/device.h"
#include "engine/ui/ui.h"
#include "game/candy/candy_game_manager.h"
#include "game/candy/object_break.h"
#include "game/candy/required.h"

namespace game {

using namespace recess;

// Needs CandyGameManager::instance to be set already. The hint shown here goes away at the first
// press, through TutorialEnd.
void NeedleControll::on_enable() {
  instance = Ref<NeedleControll>(this);
  CandyGameManager::instance->Hold->set_active(true);
}

void NeedleControll::start() {
  TakeOwnComponents();
  hitPoint = Ref<SurfacePainter>(Point->get_component<SurfacePainter>());
}

// Fills only empty references, so repeated calls are harmless and components assigned in the scene
// are kept.
void NeedleControll::TakeOwnComponents() {
  if (!anim) anim = Ref<Animator>(get_component<Animator>());
  if (!splineFollower) splineFollower = Ref<PathFollower>(get_component<PathFollower>());
}

void NeedleControll::update() {
  const float dt = Time::delta_time();
  // A press held since before the needle showed begins here, so it too gets its warning.
  const bool begins = Input::pointer_down() || (Input::pointer_held() && !pressBegun_);
  if (begins && !GameEnd) {
    pressBegun_ = true;
    anim->set_enabled(true);
    Required(RedPanelAnim->get_component<Image>()).set_enabled(true);
    CandyGameManager::instance->TutorialEnd();
  }
  if (Input::pointer_held() && !GameEnd) {
    splineFollower->FollowSpeed = FollowSpeed;
    const Vec3 origin = transform().position();
    const auto hit = physics::raycast(scene(), origin, -transform().up(), 10.0f, ObjeLayer);
    if (hit) {
      log::info("OBJENİN ADI: " + hit->game_object->name());
      // Grows only while the ray hits; sliding off the candy pauses the count, and only ResetValue
      // clears it.
      TouchTime += dt;
      // The warning builds with time: by 4 s the overlay's animator has gone from speed 1 to about
      // 1.75 and the needle's to about 2.5.
      if (TouchTime >= 2.5f) {
        RedPanelAnim->set_enabled(true);
        RedPanelAnim->speed += 0.5f * dt;
        anim->speed += dt;
        VibrateValue += static_cast<int>(dt);
      }
      if (TouchTime >= 4.0f) {
        splineFollower->FollowSpeed = 0;
        // Locks out further presses; a release still reaches ResetValue.
        GameEnd = true;
        Required(SugarPartical->get_component<ObjectBreak>()).GameOver();
        Mid->set_active(false);
        Partical->stop();
      }
      Partical->transform().set_position(hit->point);
      Partical->play();
      device::get().vibrate(VibrateValue);
      hitPoint->paint(preview, priority, static_cast<float>(pressure), seed, hit->point, rotation);
    } else {
      Partical->stop();
    }
  } else if (Input::pointer_up()) {
    ResetValue();
  }
  if (!Input::pointer_held()) pressBegun_ = false;
}

void NeedleControll::ResetValue() {
  TakeOwnComponents();
  splineFollower->FollowSpeed = 0;
  TouchTime = 0;
  RedPanelAnim->speed = 1;
  anim->speed = 1;
  VibrateValue = 5;
  anim->set_enabled(false);
  RedPanelAnim->set_enabled(false);
  Image& overlay = Required(RedPanelAnim->get_component<Image>());
  overlay.set_enabled(false);
  overlay.color = RedPanelColor;
  Partical->stop();
}

void NeedleControll::LevelCompleted() {
  Mid->set_active(false);
  CandyGameManager::instance->LevelComplete();
}

void NeedleControll::on_trigger_exit(Collider& other) {
  GameObject& marker = other.game_object();
  if (!marker.compare_tag("Out")) return;
  log::info("COLLİDER NAME: " + marker.name());
  // Switched off so that one marker cannot count twice towards its piece.
  marker.set_active(false);
  SugarPartical = Ref<GameObject>(marker.parent());
  if (GameEnd) return;
  // The piece may sit several levels above the marker, so the nearest ancestor with an ObjectBreak
  // takes the count.
  for (GameObject* o = marker.parent(); o; o = o->parent()) {
    if (auto* piece = o->get_component<ObjectBreak>()) {
      piece->ObjectBreakFunc();
      return;
    }
  }
}

}  // namespace game
