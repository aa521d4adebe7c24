#include "game/ads/ad_manager.h"
#include "scenes/placeholder.h"
#include "scenes/scenes.h"

namespace scenes {
void build_runner_scene(recess::Scene& s) {
  build_placeholder(s, "Stop-and-go race", "Sugar", true);
  // The race shows its interstitial at start: the one ad a player meets per race entered.
  s.create("AdManager").add_component<game::AdManager>();
}
}  // namespace scenes
