// DeferredPoses: the scene's list of animators whose pose is taken but not yet written (those
// with Animator::defer_poses). Settling the scene writes them all; a figure's own reader can
// settle it alone (Animator::settle_pose). Each animator is listed once until the list is
// settled, so the list never grows past the scene's animators.
// Depends on: anim/animator, scene.
#pragma once

#include "engine/scene/ref.h"
#include "engine/scene/scene.h"

#include <vector>

namespace recess {

class Animator;

class DeferredPoses : public SceneSystem {
 public:
  explicit DeferredPoses(Scene&) {}
  void add(Animator& animator);
  void settle() override;

 private:
  std::vector<Ref<Animator>> listed_;
};

}  // namespace recess
