/*
 * Turns a preference key into a scene name by checking the stored value's type, then the list of
 * games, then the scene manager.
 */
#include "game/shell/scene_keys.h"

#include "engine/core/excerpt.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"

#include <variant>

namespace game {

namespace {

// The scenes the games write into the keys at their start.
constexpr const char* kPlayable[] = {"SlapScene", "RunnerScene", "Sugar", "MarbleGame_2", "MarbleGame_1",
                                     "NewScenesComing"};
// Returned without an index check, so it must name a scene that exists.
constexpr const char* kFirstGame = "SlapScene";

}  // namespace

std::string StoredScene(const std::string& key, const std::string& fallback) {
  // The fallback skips the list, so "Splash" is accepted here though refused as a stored value.
  if (!recess::prefs::has_key(key)) return fallback;
  const auto& stored = recess::prefs::store().values().at(key);
  // Null when the preference holds something other than a string; the warning then says "not a
  // name".
  const std::string* name = std::get_if<std::string>(&stored);
  if (name) {
    for (const char* playable : kPlayable)
      if (*name == playable && recess::SceneManager::get().index_of(*name) >= 0) return *name;
  }
  recess::log::warning("preference " + key + " names no game of the ring (" +
                       (name ? recess::quoted_excerpt(*name) : std::string("not a name")) + "); going to " +
                       kFirstGame);
  return kFirstGame;
}

}  // namespace game
