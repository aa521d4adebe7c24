// SlapPlayerEvent: turns the player's throwing animation event into the throw sound and, on the
// decisive attempt, the scripted throw.
#pragma once

#include "engine/scene/component.h"

#include <string>

namespace game {

class SlapPlayerEvent : public recess::Component {
 public:
  void ThrowingPlayerAnimation();
  void on_animation_event(const std::string& name) override;
};

}  // namespace game
