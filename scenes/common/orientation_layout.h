// A second placement for interface objects on landscape screens: where a portrait column would
// stack them over the 3D view's landmark, a wide screen puts them side by side. Applied every
// frame, so a window turned or resized takes the matching layout at once.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <vector>

namespace scenes {

class OrientationLayout : public recess::Component {
 public:
  struct Place {
    recess::Vec2 anchor;
    recess::Vec2 position;
  };
  struct Entry {
    recess::Ref<recess::GameObject> object;
    Place portrait, landscape;
  };
  std::vector<Entry> entries;
  // Records the object's current placement as its portrait one.
  void add(recess::GameObject& o, Place landscape);
  void awake() override;
  void update() override;
};

}  // namespace scenes
