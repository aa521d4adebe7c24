// FakeHeadUI: makes its object turn exactly as another does, every frame, whatever its parent.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

namespace game {

class FakeHeadUI : public recess::Component {
 public:
  recess::Ref<recess::Transform> realHead;

  void update() override;
};

}  // namespace game
