// "MarbleGame_1": the line game, the marble of each pair nearer the line scores.
#include "scenes/marbles/scene.h"
#include "scenes/scenes.h"

namespace scenes {
void build_marble_game_1(recess::Scene& s) { marbles::build(s, marbles::Variant::Line); }
}  // namespace scenes
