// The slap-card duel's interface: the colour panel with "RedLetter" and "BlueLetter", the
// "Skip" control, the finger hint on its backdrop, the full-screen "alphaBG" and the sliding
// "card" of the hand-over to the race.
#pragma once

#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

#include <functional>

namespace scenes::slap {

struct Interface {
  recess::GameObject* canvas = nullptr;
  recess::GameObject* letterButtons = nullptr;
  recess::Button* redLetter = nullptr;
  recess::Button* blueLetter = nullptr;
  recess::GameObject* finger = nullptr;
  recess::GameObject* skip = nullptr;
  recess::GameObject* fingerBG = nullptr;
  recess::Image* alphaBG = nullptr;
  recess::GameObject* card = nullptr;
  recess::GameObject* outcome = nullptr;  // the throw's banner, hidden
  recess::Text* outcomeText = nullptr;
  recess::Image* outcomeBack = nullptr;
  recess::GameObject* turn = nullptr;  // whose throw it is, hidden
  recess::Text* turnText = nullptr;
  recess::Image* turnBack = nullptr;
};

// "Skip" runs `on_skip`; it starts hidden, below the fade.
Interface build_interface(recess::Scene& s, std::function<void()> on_skip);

}  // namespace scenes::slap
