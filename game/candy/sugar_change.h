// SugarChange: when its object first becomes active, drops its first child into place with a
// bounce. Only the first target is used.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"

#include <vector>

namespace game {

class SugarChange : public recess::Component {
 public:
  std::vector<recess::Vec3> MovePos;

  void start() override;
  void SugarChangePos();
};

}  // namespace game
