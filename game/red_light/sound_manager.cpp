/*
 * awake publishes this component as the shared Instance; closeSound disables two of its sources.
 */
#include "game/red_light/sound_manager.h"

namespace game {

void SoundManager::awake() { Instance = recess::Ref<SoundManager>(this); }

void SoundManager::closeSound() {
  Searching->set_enabled(false);
  HeadCounting->set_enabled(false);
}

}  // namespace game
