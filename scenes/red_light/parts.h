// The pieces the race scene is assembled from: the field with the doll, the runners, the
// interface and the sounds. Each returns what the race controller and the runners are wired to.
#pragma once

#include "engine/scene/scene.h"
#include "engine/ui/joystick.h"
#include "engine/ui/ui.h"
#include "game/red_light/doll.h"
#include "game/red_light/game_manager.h"
#include "game/red_light/main_player.h"
#include "game/red_light/sound_manager.h"
#include "scenes/red_light/scene.h"

namespace scenes::race {

// Ground, side walls, start and finish lines (the finish volume tagged "FinishLine"), props.
void build_field(recess::Scene& s);
// The doll at the far end with its gaze volume tagged "Destroyer" on its turning object.
game::Doll& build_doll(recess::Scene& s);
// The user's runner at the start.
game::MainPlayer& build_player(recess::Scene& s);
// The crowd of computer runners in the start area.
void build_crowd(recess::Scene& s, const RaceLayout& layout);
// The seven sound slots; the start music plays from the scene's start.
game::SoundManager& build_sounds(recess::Scene& s);
// Cameras: the third-person view follows `player`.
void build_cameras(recess::Scene& s, recess::GameObject& player);

struct Hud {
  recess::Joystick* joystick = nullptr;
};
// The interface: counts, level, countdown, race display with the light indicators, the start
// prompt, the joystick and the pause panel; wires the controller's and the doll's fields.
Hud build_hud(recess::Scene& s, game::GameManager& manager, game::Doll& doll);

}  // namespace scenes::race
