// FollowCamera: keeps a view at a fixed offset behind a moving target, easing after it so that
// the runner's turns do not shake the picture.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

namespace game {

class FollowCamera : public recess::Component {
 public:
  recess::Ref<recess::Transform> target;
  recess::Vec3 offset{0, 4, -6};
  recess::Vec3 lookOffset{0, 1, 6};
  float sharpness = 6;  // per second; higher follows more tightly

  void start() override;
  void update() override;
};

}  // namespace game
