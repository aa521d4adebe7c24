// "MarbleGame_2": the hole game, marbles that stay in the hole score.
#include "scenes/marbles/scene.h"
#include "scenes/scenes.h"

namespace scenes {
void build_marble_game_2(recess::Scene& s) { marbles::build(s, marbles::Variant::Hole); }
}  // namespace scenes
