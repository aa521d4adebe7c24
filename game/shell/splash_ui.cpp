/*
 * Loads scenes by stored or given name, and rewinds the stored names when started in
 * "NewScenesComing".
 */
#include "game/shell/splash_ui.h"

#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "game/shell/scene_keys.h"

namespace game {

void SplashUI::start() {
  // Other scenes leave both keys alone, so splashOpener() still finds the recorded game.
  if (recess::SceneManager::get().active_name() == "NewScenesComing") {
    recess::prefs::set_string("NextScene", "SlapScene");
    recess::prefs::set_string("LastScene", "SlapScene");
  }
}

void SplashUI::splashOpener() {
  recess::SceneManager::get().load(StoredScene("LastScene", "SlapScene"));
}

void SplashUI::OpenGameScene(const std::string& sceneName) {
  recess::SceneManager::get().load(sceneName);
}

}  // namespace game
