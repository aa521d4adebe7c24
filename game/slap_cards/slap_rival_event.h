// SlapRivalEvent: turns the rival's animation events into the launch of the rival's card and
// the slap's sounds and reaction.
#pragma once

#include "engine/scene/component.h"

#include <string>

namespace game {

class SlapRivalEvent : public recess::Component {
 public:
  void ThrowingAnimation();
  void SlapAnimation();
  void on_animation_event(const std::string& name) override;
};

}  // namespace game
