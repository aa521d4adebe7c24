// The opener of "Splash" and "NewScenesComing": goes to the mini-game recorded last, and at the
// end of the ring sends the player back to the first mini-game.
#pragma once

#include "engine/scene/component.h"

#include <string>

namespace game {

class SplashUI : public recess::Component {
 public:
  void start() override;
  // Loads "LastScene" (default "SlapScene"). Bound to the "Play" control.
  void splashOpener();
  void OpenGameScene(const std::string& sceneName);
};

}  // namespace game
