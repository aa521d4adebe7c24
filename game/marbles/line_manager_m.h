// The turn flag of a marbles match in both variants and, in the line game, the line: it draws
// the line at the start, scores each pair of throws (the user's, then the opponent's) for the
// marble nearer the line, and decides the end of a line game. Without a line the hole game runs.
//
// Distances are measured by rays from each marble along the world's forward and backward axes
// to the "Line"-tagged collider laid along the drawn line; the drawn polyline itself only shows.
#pragma once

#include "engine/fx/particles.h"
#include "engine/scene/game_object.h"

namespace game {

class GameManager_M;

class LineManager_M : public recess::Component {
 public:
  recess::Ref<recess::LineRenderer> line;  // empty in the hole game
  bool isPlayersTurn = true;
  recess::Ref<GameManager_M> manager;
  recess::Ref<recess::GameObject> lastPlayerMarble;
  recess::Ref<recess::GameObject> lastEnemyMarble;

  void start() override;

  void DrawTheLine();
  void CheckForLineScore();
  void CheckForFinish();

  // How far a marble lies from the line, looking forward and then backward (or the other way
  // round); the second direction's hit wins. Whatever lies between the marble and the line does
  // not count. Infinite when neither ray meets the line, or when the marble has left the pit.
  float DistanceToLine(recess::GameObject& marble, bool forwardFirst);
};

}  // namespace game
