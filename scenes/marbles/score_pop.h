// A "+1" that rises from the hole (or the line) in the scorer's colour and fades, each time a
// side's score goes up: the point is seen where it is made, not only in the panel. It reads the
// match's scores and changes nothing.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui.h"
#include "game/marbles/game_manager_m.h"

namespace scenes::marbles {

class ScorePop : public recess::Component {
 public:
  recess::Ref<game::GameManager_M> manager;
  bool user = true;                   // whose score it watches
  recess::Ref<recess::WorldText> pop;  // hidden between points
  recess::Vec3 from{0, 0, 0};         // where the "+1" appears
  float rise = 0.45f;                 // metres
  float seconds = 0.9f;
  void update() override;

 private:
  int last_ = -1;
  float age_ = -1;
};

}  // namespace scenes::marbles
