// The pointer's edges across a pause; see pause_edges.h.
#include "engine/input/pause_edges.h"

#include <utility>

namespace recess {

InputSnapshot PauseEdges::running(const InputSnapshot& raw) {
  InputSnapshot out = raw;
  const bool resumed = std::exchange(interrupted_, false);
  if (resumed) after_pause_ = true;
  if (resumed && game_held_) {
    // The press the game saw ends at the pause, where the finger was then.
    out.pointer_down = false;
    out.pointer_up = true;
    out.pointer_held = false;
    out.pointer = last_;
    out.pointer_delta = {0, 0};
    game_held_ = false;
    return out;
  }
  // Whether the pointer was down before this frame's own edges.
  const bool held_before = raw.pointer_down && raw.pointer_up ? raw.pointer_held
                           : raw.pointer_down                ? false
                           : raw.pointer_up                  ? true
                                                             : raw.pointer_held;
  if (held_before && !game_held_ && after_pause_) {
    // A finger the game never saw go down (it did while paused): a new press from here on if it
    // is still down; if it lifts now, its release belongs to no press of the game's.
    out.pointer_down = raw.pointer_held;
    out.pointer_up = false;
    out.pointer_delta = {0, 0};
  }
  // Until the pointer has been seen up, or a press down, since the pause.
  if (!held_before || out.pointer_down) after_pause_ = false;
  game_held_ = out.pointer_held;
  last_ = out.pointer;
  return out;
}

}  // namespace recess
