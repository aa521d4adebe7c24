// A short streak behind something moving fast (a thrown marble, a flying card): the places it
// passed in the last moments, drawn as a world-space line that shrinks away once it slows. Only
// a look: it reads its object's position and changes nothing.
#pragma once

#include "engine/fx/particles.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <deque>

namespace scenes {

class MotionTrail : public recess::Component {
 public:
  recess::Ref<recess::GameObject> target;     // what leaves the trail
  recess::Ref<recess::LineRenderer> line;     // world-space, on an object outside the target
  float seconds = 0.18f;                      // how far back the trail reaches
  float minSpeed = 1.0f;                      // metres a second; slower leaves no new points
  void update() override;

 private:
  struct Sample {
    recess::Vec3 at;
    float age;
  };
  std::deque<Sample> samples_;
  recess::Vec3 last_{0};
  bool seen_ = false;
};

}  // namespace scenes
