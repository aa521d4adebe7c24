// The pieces of the candy scene "Sugar": the candy tins with their shapes and needles, and the
// two characters. Values here are the scene's own (sizes, colours, speeds); the rules live in
// game/candy.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/scene/scene.h"

#include <string>
#include <vector>

namespace scenes::sugar {

constexpr int kCandyLayer = 8;   // what the needle's probe ray hits
constexpr int kMarkerLayer = 9;  // the "Out" markers along each outline
constexpr int kNeedleLayer = 10;

// An outline in the candy's plane: x to the right, y away from the player (world +Z).
struct Shape {
  std::string name;
  std::vector<recess::Vec2> outline;  // closed, counter-clockwise
  bool smooth = false;                // a curve through the points, or straight edges
  recess::Vec2 inside{0, 0};          // a point well inside, where the crumbs lie
};

Shape circle();
Shape triangle();
Shape star();
Shape umbrella();

struct TinSetup {
  recess::Vec3 position;           // the tin's floor centre on the table
  recess::GameObject* camera;      // the camera the tin's opening moves over it
  recess::Animator* warning;       // the warning overlay's animator (carries its image)
  recess::Color warning_color;
  float seconds_to_trace = 15;     // sets FollowSpeed from the path's length
};

// Builds a hidden tin: a lid that its opening clip lifts off, a candy with `shape` pressed in,
// breakable outer pieces with their markers and targets, and the needle on the outline path.
recess::GameObject& build_tin(recess::Scene& s, const Shape& shape, const TinSetup& setup);

struct People {
  recess::Animator* character = nullptr;
  recess::Animator* guard = nullptr;
  recess::GameObject* guard_root = nullptr;
};
// The seated player's character at the table and the armed guard beside it.
People build_people(recess::Scene& s);

}  // namespace scenes::sugar
