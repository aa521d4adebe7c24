/*
 * Chains tweens so that each stage starts when the one before it has finished: a picked case
 * flies, hides itself and asks the controller for a tin, while a tin shows its needle after a
 * delay or after the camera arrives.
 */
#include "game/candy/select_cup.h"

#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "game/candy/candy_game_manager.h"
#include "game/candy/required.h"

namespace game {

using namespace recess;

void SelectCup::on_mouse_down() {
  // Turned off before the flight starts, so a second press cannot launch the same case again.
  Required(get_component<BoxCollider>()).set_enabled(false);
  MovePos();
  CandyGameManager::instance->CaseColliderEnable(false);
}

void SelectCup::MovePos() {
  CandyGameManager::instance->CharacterAnim->set_bool("Sit", true);
  GameObject& self = game_object();
  tween::move_local(self, Movepos, 1.2f);
  tween::rotate_local(self, {0, Rotation, 0}, 1.2f);
  Ref<GameObject> picked(&self);
  // All three tweens last 1.2 s, so the end of the scaling stands for the end of the whole flight.
  tween::scale(self, {Scale, Scale, Scale}, 1.2f).on_complete([picked] {
    picked->set_active(false);
    CandyGameManager::instance->RandomCups();
  });
}

void SelectCup::OpenCup() {
  Anim = Ref<Animator>(get_component<Animator>());
  Anim->set_enabled(true);
}

void SelectCup::NeedleActive() {
  CApTop->set_active(false);
  Ref<SelectCup> self(this);
  tween::delayed_call(game_object(), 1.0f, [self] { self->NeedleOpen(); });
}

void SelectCup::NeedleOpen() { Needle->set_active(true); }

void SelectCup::CameraMove() {
  tween::move(*Camera, transform().position() + Vec3{0, 3, 0}, 1.0f);
  Ref<SelectCup> self(this);
  // Opening waits for the camera's turn. Anim must be set by then, by OpenCup() or in the scene.
  tween::rotate(*Camera, {90, 0, 0}, 1.0f).on_complete([self] {
    self->Anim->set_enabled(true);
    self->Needle->set_active(true);
  });
}

}  // namespace game
