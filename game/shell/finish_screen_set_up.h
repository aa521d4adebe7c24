// The result screens: "Win" fills with 40 money copies, "Lose" fades its restart panel in; both
// go on to the next mini-game or replay the same one through the preference keys.
#pragma once

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

namespace game {

class FinishScreenSetUp : public recess::Component {
 public:
  recess::Ref<recess::CanvasGroup> restartCanvas;
  recess::Template moneyObject;
  recess::Ref<recess::GameObject> moneySpawnPos;

  void start() override;
  // Loads "NextScene" (default "Splash"). Bound to the "Next" control.
  void LoadNextScreen();
  // Loads "LastScene" (default "Splash"). Bound to the "Replay" control.
  void LoadSameScreen();
  recess::Routine PrizeFill();
  recess::Routine ShowRestart();
};

}  // namespace game
