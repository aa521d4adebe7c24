#include "scenes/placeholder.h"
#include "scenes/scenes.h"

namespace scenes {
void build_slap_scene(recess::Scene& s) {
  build_placeholder(s, "Slap cards", "RunnerScene", false, "RunnerScene");
}
}  // namespace scenes
