// Puts the Android artwork on the image of its own object when its scene starts.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui.h"

#include <string>

namespace game {

class IosSetter : public recess::Component {
 public:
  std::string iosText;      // sprite for the other platform; never applied
  std::string androidText;  // sprite applied on start
  recess::Ref<recess::Image> enterImage;

  void start() override;
};

}  // namespace game
