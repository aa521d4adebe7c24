// What the game's components see of the primary pointer across a pause. While the game is
// paused (focus lost, an ad, the pause panel) its components do not run, so the press and
// release edges of that time would be lost: a finger lifted while paused would never end its
// press, and one held through the pause would go on counting contact. Instead, a press the game
// saw before the pause ends in the first frame the game runs again, where the game last saw the
// finger, and a finger still down then (or put down while paused) starts a new press in the
// frame after. Frames with no pause between them pass through unchanged.
// Depends on: input (the snapshot). Limits: the primary pointer only; keys pass through.
#pragma once

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace recess {

class PauseEdges {
 public:
  // A frame in which the game's components do not run.
  void paused() { interrupted_ = true; }
  // The snapshot the game's components see in a frame in which they run.
  InputSnapshot running(const InputSnapshot& raw);

 private:
  bool game_held_ = false;  // the pointer was held as the game last saw it
  bool interrupted_ = false;
  bool after_pause_ = false;  // a pause came since the game last saw the pointer up or going down
  Vec2 last_{0, 0};
};

}  // namespace recess
