// "RunnerScene": the stop-and-go race across a 60 m field towards the doll.
#include "scenes/red_light/scene.h"

#include "game/ads/ad_manager.h"
#include "game/red_light/camera_controll.h"
#include "scenes/red_light/parts.h"
#include "scenes/red_light/view.h"
#include "scenes/scenes.h"
#include "scenes/common/ui_kit.h"

namespace scenes {

void build_race(recess::Scene& s, const RaceLayout& layout) {
  s.begin_build();
  make_light(s, {50, -30, 0});
  race::build_field(s);
  race::build_sounds(s);

  recess::GameObject& control = s.create("GameManager");
  control.set_tag("GameManager");
  game::GameManager& manager = control.add_component<game::GameManager>();
  // The race shows its interstitial at start: the one ad a player meets per race entered.
  manager.adManager = recess::Ref<game::AdManager>(&s.create("AdManager").add_component<game::AdManager>());

  game::Doll& doll = race::build_doll(s);
  manager.doll = recess::Ref<game::Doll>(&doll);
  game::MainPlayer& player = race::build_player(s);
  race::build_crowd(s, layout);
  race::build_cameras(s, player.game_object());
  race::Hud hud = race::build_hud(s, manager, doll);
  race::build_player_marker(s, player.game_object(),
                            {manager.onlyStart.get(), &manager.blackBg->game_object()});
  player.joystick = recess::Ref<recess::Joystick>(hud.joystick);
  s.end_build();
}

void build_runner_scene(recess::Scene& s) { build_race(s, RaceLayout{}); }

}  // namespace scenes
