// A settings switch that looks on or off at a glance: its track turns green with the knob at the
// right while its label ends in ": on", grey with the knob at the left otherwise.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui.h"

#include <vector>

namespace scenes {

class SwitchLook : public recess::Component {
 public:
  struct Switch {
    recess::Ref<recess::Text> label;
    recess::Ref<recess::Image> track;
    recess::Ref<recess::GameObject> knob;
  };
  std::vector<Switch> switches;
  void update() override;
};

}  // namespace scenes
