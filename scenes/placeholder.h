// A stand-in scene for a mini-game not built yet.
#pragma once

#include "engine/scene/scene.h"

#include <string>

namespace scenes {

void build_placeholder(recess::Scene& s, const std::string& title, const std::string& next,
                       bool has_lose, const std::string& win_scene = "Win");

}  // namespace scenes
