/*
 * Builds the candy scene by handing it to the shared placeholder builder.
 */
#include "scenes/placeholder.h"
#include "scenes/scenes.h"

namespace scenes {
void build_sugar(recess::Scene& s) { build_placeholder(s, "Candy needle", "MarbleGame_2", true); }
}  // namespace scenes
