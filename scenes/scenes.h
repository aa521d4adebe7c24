// One builder per scene (the scene's objects, scene-set values and control bindings), and the
// build list that fixes their positions.
#pragma once

#include "engine/scene/scene_manager.h"

#include <string>
#include <utility>
#include <vector>

namespace scenes {

void build_splash(recess::Scene& s);
void build_new_scenes_coming(recess::Scene& s);
void build_win(recess::Scene& s);
void build_lose(recess::Scene& s);
void build_runner_scene(recess::Scene& s);
void build_slap_scene(recess::Scene& s);
void build_sugar(recess::Scene& s);
void build_marble_game_2(recess::Scene& s);
void build_marble_game_1(recess::Scene& s);

// Positions: 0 "Splash", 1 "RunnerScene", 2 "SlapScene", 3 "Sugar", 4 "MarbleGame_2",
// 5 "MarbleGame_1", 6 "NewScenesComing", 7 "Win", 8 "Lose".
std::vector<std::pair<std::string, recess::SceneBuilder>> build_list();
// Installs the build list in the scene manager.
void install();

}  // namespace scenes
