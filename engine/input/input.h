// Input: one plain snapshot per frame, filled by the desktop from SDL events or by the headless
// driver from its script; a documented singleton that game code reads.
// "pressed" is current and not previous, so tests can write the state directly.
#pragma once

#include "engine/core/math.h"

#include <bitset>
#include <string_view>

namespace recess {

class Scene;

struct InputSnapshot {
  bool pointer_down = false;  // went down this frame
  bool pointer_held = false;  // is down
  bool pointer_up = false;    // went up this frame
  Vec2 pointer{0, 0};         // screen pixels, origin bottom-left
  Vec2 pointer_delta{0, 0};   // movement this frame, pixels
  std::bitset<128> keys_down; // ASCII keys (upper case letters) that went down this frame

  void press_key(char k);
  bool key_down(char k) const;
};

class Input {
 public:
  static const InputSnapshot& current() { return state(); }
  static bool pointer_down() { return state().pointer_down; }
  static bool pointer_held() { return state().pointer_held; }
  static bool pointer_up() { return state().pointer_up; }
  static Vec2 pointer_position() { return state().pointer; }
  static bool key_down(char k) { return state().key_down(k); }
  // "Mouse X": horizontal pointer movement this frame in pixels, times 0.1.
  static float axis(std::string_view name);

  // Positions are held to the screen and movements to its size (a coordinate that is not
  // finite reads as 0), whatever a driver, a script or a bot passed: game code never sees a
  // pointer a finger could not be at.
  static void set(const InputSnapshot& s);
  static void clear() { state() = InputSnapshot{}; }

 private:
  static InputSnapshot& state() {
    static InputSnapshot s;
    return s;
  }
};

namespace input {
// Presses that begin on an object's collider (ray from the active camera through the pointer)
// call its press hooks; the release calls the release hook on the same object.
void process_collider_presses(Scene& scene, const InputSnapshot& in);
void reset_collider_presses();
}  // namespace input

}  // namespace recess
