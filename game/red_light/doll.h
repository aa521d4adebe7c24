// Doll: the watcher at the far end of the field. Once the race runs it repeats its light cycle
// (5 s of green facing away, a 0.3 s turn, 3 s of red facing the runners, a 0.3 s turn back) and
// drives the light indicators: the red overlay, the timer bar and the sliding head icon. It never
// looks at a runner: its gaze volume, a child of the turning doll, does the catching.
#pragma once

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui.h"
#include "game/shell/enums.h"

#include <array>
#include <cstdint>

namespace game {

class Doll : public recess::Component {
 public:
  std::array<float, 4> timers{};
  recess::Ref<recess::Image> redLight;
  recess::Ref<recess::Image> timerBar;
  recess::Ref<recess::UIRect> headImage;
  std::array<recess::Ref<recess::UIRect>, 2> headSavedPos;

  void start() override;
  void update() override;
  void fixed_update() override;

  recess::Routine DollRoutine();
  recess::Routine LookAt(Enums::HeadDirection HeadDir);
  void LightChange(Enums::Lights light);

 private:
  void FillBar(float from, float to, float seconds);
  void SlideHead(int mark, float seconds);
  // The doll's pose at game time t of the turn under way.
  void TurnTo(double t);

  // A turn of 0.3 s from one facing to the other, linear, as a function of game time: each
  // physics step places the gaze volume where the turn has it at the step's own time, so when
  // the gaze reaches a runner does not depend on how the frames fell.
  struct Turn {
    recess::Vec3 from{0, 0, 0};
    recess::Vec3 to{0, 0, 0};
    double start = 0;
    bool active = false;
    std::uint32_t id = 0;
  };
  Turn turn_;
};

}  // namespace game
