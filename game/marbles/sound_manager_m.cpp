#include "game/marbles/sound_manager_m.h"

#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"

namespace game {

void SoundManager_M::start() {
  // The line game closes the ring's marbles pair; any other scene carrying this is the hole game.
  if (recess::SceneManager::get().active_name() == "MarbleGame_1") {
    recess::prefs::set_string("NextScene", "NewScenesComing");
    recess::prefs::set_string("LastScene", "MarbleGame_1");
  } else {
    recess::prefs::set_string("NextScene", "MarbleGame_1");
    recess::prefs::set_string("LastScene", "MarbleGame_2");
  }
}

}  // namespace game
