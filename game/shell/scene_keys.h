// The scenes the ring's two string keys name: "LastScene" (the game a replay or a relaunch loads)
// and "NextScene" (the one that follows). The opener, the result screens and the rewarded ad's
// reward load what they read through here.
#pragma once

#include <string>

namespace game {

// The scene stored under `key`, or `fallback` for a key never written (a first launch). A stored
// value that names no game of the ring (a file edited by hand, a name from another build, or
// "Splash", "Win" or "Lose", which would send the player round in a loop for ever) is not
// followed: the first game, "SlapScene", loads instead, with one line in the log.
std::string StoredScene(const std::string& key, const std::string& fallback);

}  // namespace game
