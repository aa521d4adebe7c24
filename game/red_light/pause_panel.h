// PausePanel: the race's pause control. Pausing holds the frame loop as losing focus does (no
// game time passes, controls still answer) and shows the panel with "Restart", "NextLevel" and
// "Resume". Leaving the scene always releases the pause, so the next race never starts frozen.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace game {

class PausePanel : public recess::Component {
 public:
  recess::Ref<recess::GameObject> panel;

  void start() override;
  void on_destroy() override;

  void Pause();
  void Resume();
  // The panel's two ways out of the race: each releases the pause, then loads.
  void Restart();
  void NextLevel();

 private:
  static void SetPaused(bool paused);
};

}  // namespace game
