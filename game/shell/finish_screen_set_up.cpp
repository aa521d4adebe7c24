/*
 * Picks the result sequence by the active scene's name: "Win" spawns money copies one at a time,
 * and another name fades in the restart panel. The two load methods leave the screen through
 * StoredScene.
 */
#include "game/shell/finish_screen_set_up.h"

#include "engine/core/random.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "game/shell/scene_keys.h"

namespace game {

void FinishScreenSetUp::start() {
  if (recess::SceneManager::get().active_name() == "Win") {
    start_routine(PrizeFill());
  } else {
    start_routine(ShowRestart());
  }
}

void FinishScreenSetUp::LoadNextScreen() {
  recess::SceneManager::get().load(StoredScene("NextScene", "Splash"));
}

void FinishScreenSetUp::LoadSameScreen() {
  recess::SceneManager::get().load(StoredScene("LastScene", "Splash"));
}

recess::Routine FinishScreenSetUp::PrizeFill() {
  int count = 40;
  for (;;) {
    recess::GameObject& copy = scene().instantiate(moneyObject, moneySpawnPos.get());
    const float x = static_cast<float>(recess::random::range(0, 360));
    const float y = static_cast<float>(recess::random::range(0, 360));
    const float z = static_cast<float>(recess::random::range(0, 360));
    copy.transform().rotate({x, y, z}, recess::Space::Self);
    --count;
    // Forty pauses of 0.2 to 0.4 s spread the copies over roughly 8 to 16 seconds.
    const float pause = recess::random::range(0.2f, 0.4f);
    co_await recess::wait(pause);
    // Tested after the wait, so the last copy is followed by a pause too.
    if (count <= 0) break;
  }
}

recess::Routine FinishScreenSetUp::ShowRestart() {
  // With the half-second fade, the panel is fully visible about two seconds after the start.
  co_await recess::wait(1.5f);
  recess::tween::alpha(*restartCanvas, 1.0f, 0.5f);
}

}  // namespace game
