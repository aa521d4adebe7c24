// Spins its object about the world vertical axis at 250 degrees per second.
#pragma once

#include "engine/scene/component.h"

namespace game {

class UIRotater : public recess::Component {
 public:
  void update() override;
};

}  // namespace game
