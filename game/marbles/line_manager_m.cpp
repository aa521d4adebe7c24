#include "game/marbles/line_manager_m.h"

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "game/marbles/game_manager_m.h"

#include <limits>
#include <string>

namespace game {

using namespace recess;

namespace {

std::string decimal(float v) { return shortest_decimal(v); }

}  // namespace

void LineManager_M::start() {
  if (line) DrawTheLine();
}

void LineManager_M::DrawTheLine() {
  LineRenderer& l = *line;
  if (l.points.empty()) l.points.push_back({0, 0, 0});
  if (l.points.size() < 2) l.points.push_back(l.points[0]);
  const Vec3 p0 = l.points[0];
  Ref<LineRenderer> target = line;
  tween::value(game_object(), p0.x, 4.0f, 3.0f, [target, p0](float x) {
    if (target) target->points[1] = {x, p0.y, p0.z};
  });
}

float LineManager_M::DistanceToLine(GameObject& marble, bool forwardFirst) {
  // A marble the rays cannot tie to the line counts as infinitely far: it takes the pair only
  // when the other marble is just as lost, and ties go to the user. So does one that has left
  // the pit, wherever a ray from it might meet the line.
  float d = std::numeric_limits<float>::infinity();
  const Vec3 at = marble.transform().position();
  if (manager && !manager->playArea.contains(at)) return d;
  for (const Vec3& direction : {forwardFirst ? kForward : -kForward, forwardFirst ? -kForward : kForward}) {
    // The marble's own distance: marbles of earlier pairs and anything else lying between it
    // and the line do not hide the line from it.
    for (const RaycastHit& hit : physics::raycast_all(marble.scene(), at, direction)) {
      if (hit.game_object && hit.game_object->compare_tag("Line")) {
        d = glm::length(hit.point - at);
        break;
      }
    }
  }
  return d;
}

void LineManager_M::CheckForLineScore() {
  const float dE = DistanceToLine(*lastEnemyMarble, true);
  const float dU = DistanceToLine(*lastPlayerMarble, false);
  if (dU <= dE) {
    manager->playerScore += 1;
  } else {
    manager->enemyScore += 1;
  }
  log::info("玩家 :" + decimal(dU));
  log::info("ENEMY : " + decimal(dE));
  lastEnemyMarble.reset();
  lastPlayerMarble.reset();
}

void LineManager_M::CheckForFinish() {
  GameManager_M& m = *manager;
  if (m.playerScore > m.enemyScore) {
    m.isWin = true;
  } else if (m.playerScore < m.enemyScore) {
    m.isWin = false;
  } else {
    m.marbleCount = 10;
  }
}

}  // namespace game
