/*
 * Fills this scene by handing it to the shared placeholder builder.
 */
#include "scenes/placeholder.h"
#include "scenes/scenes.h"

namespace scenes {
void build_marble_game_1(recess::Scene& s) {
  build_placeholder(s, "Marbles: line", "NewScenesComing", true);
}
}  // namespace scenes
