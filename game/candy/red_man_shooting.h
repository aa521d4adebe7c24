// RedManShooting: the guard's gun, the shot and the character's death. Its shooting clip calls
// GunActive(), Gun() and GunPassive() through the scene's event bindings.
#pragma once

#include "engine/anim/animator.h"
#include "engine/fx/particles.h"
#include "engine/scene/game_object.h"

namespace game {

class RedManShooting : public recess::Component {
 public:
  recess::Ref<recess::GameObject> Gun1;
  recess::Ref<recess::GameObject> Gun2;
  recess::Ref<recess::ParticleSystem> GunPartical;
  recess::Ref<recess::ParticleSystem> BloodPartical;
  recess::Ref<recess::Animator> CharacterAnim;

  void GunActive();
  void GunPassive();
  void Gun();
};

}  // namespace game
