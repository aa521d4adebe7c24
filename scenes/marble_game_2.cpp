/*
 * Hands this scene to the same builder with its own strings.
 */
#include "scenes/placeholder.h"
#include "scenes/scenes.h"

namespace scenes {
void build_marble_game_2(recess::Scene& s) {
  build_placeholder(s, "Marbles: hole", "MarbleGame_1", true);
}
}  // namespace scenes
