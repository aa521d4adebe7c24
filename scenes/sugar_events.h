// Scene bindings of the candy scene: clip events to the operations they call, and the warning
// overlay's pulse, which follows its animator's playback.
#pragma once

#include "engine/anim/animator.h"
#include "engine/scene/component.h"
#include "engine/ui/ui.h"

#include <functional>
#include <map>
#include <string>

namespace scenes {

// Calls the operation bound to each animation event its object's clips raise.
class AnimationEvents : public recess::Component {
 public:
  std::map<std::string, std::function<void()>> calls;
  void update() override {}
  void on_animation_event(const std::string& name) override;
};

// While its animator plays, beats the overlay's alpha once per clip loop, so the overlay pulses
// faster as the needle speeds the animator up. The needle restores the colour on every reset.
class OverlayPulse : public recess::Component {
 public:
  recess::Ref<recess::Animator> anim;
  recess::Ref<recess::Image> image;
  float base_alpha = 0.35f;
  void update() override;
};

}  // namespace scenes
