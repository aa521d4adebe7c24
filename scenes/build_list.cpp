/*
 * Pairs nine scene names with their builder functions, Splash first; install passes the whole list
 * to the SceneManager in one call, so a new scene needs an entry here.
 */
#include "scenes/scenes.h"

namespace scenes {

std::vector<std::pair<std::string, recess::SceneBuilder>> build_list() {
  return {
      {"Splash", build_splash},
      {"RunnerScene", build_runner_scene},
      {"SlapScene", build_slap_scene},
      {"Sugar", build_sugar},
      {"MarbleGame_2", build_marble_game_2},
      {"MarbleGame_1", build_marble_game_1},
      {"NewScenesComing", build_new_scenes_coming},
      {"Win", build_win},
      {"Lose", build_lose},
  };
}

void install() { recess::SceneManager::get().set_build_list(build_list()); }

}  // namespace scenes
