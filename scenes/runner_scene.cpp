#include "scenes/placeholder.h"
#include "scenes/scenes.h"

namespace scenes {
void build_runner_scene(recess::Scene& s) { build_placeholder(s, "Stop-and-go race", "Sugar", true); }
}  // namespace scenes
