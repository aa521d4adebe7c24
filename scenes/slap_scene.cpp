#include "game/ads/ad_manager.h"
#include "scenes/placeholder.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"

namespace scenes {
void build_slap_scene(recess::Scene& s) {
  build_placeholder(s, "Slap cards", "RunnerScene", false, "RunnerScene");
  auto& ads = s.create("AdManager").add_component<game::AdManager>();
  // "Skip" watches the rewarded ad to skip the duel; it does nothing until the ad has loaded.
  recess::Ref<game::AdManager> r(&ads);
  make_button(s, *s.find("Canvas"), "Skip", "Skip", {0, -520}, {500, 160}, Palette::kGold, [r] {
    if (r) r->SkipSlap();
  });
}
}  // namespace scenes
