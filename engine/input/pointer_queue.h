// The primary pointer's presses, moves and releases as a platform reports them, turned into one
// input snapshot a frame. A frame takes at most one press or one release, so a quick tap that
// went down and up between two frames is still a press in one frame and a release in the next;
// a second press without a release between is dropped (the first still holds), as is a release
// without its press (it began outside the window). Shared by every windowed platform
// (the window and the browser page).
#pragma once

#include "engine/core/math.h"
#include "engine/input/input.h"

#include <bitset>
#include <cstddef>
#include <deque>

namespace recess {

class PointerQueue {
 public:
  void down(Vec2 at) { pending_.push_back({Kind::Down, at}); }
  void move(Vec2 at) { pending_.push_back({Kind::Move, at}); }
  void up(Vec2 at) { pending_.push_back({Kind::Up, at}); }
  // A key that went down, by its code in the snapshot's key set (capital letters, digits, space).
  void key(std::size_t code) { keys_.set(code); }
  // Where the pointer is once everything queued has been taken.
  Vec2 last_position() const { return pending_.empty() ? position_ : pending_.back().position; }

  // The snapshot for this frame; starts the next one.
  InputSnapshot take();
  bool held() const { return held_; }

 private:
  enum class Kind { Down, Move, Up };
  struct Pending {
    Kind kind;
    Vec2 position;
  };

  std::deque<Pending> pending_;
  std::bitset<128> keys_;
  bool held_ = false;
  Vec2 position_{0, 0};
  bool moved_once_ = false;
};

}  // namespace recess
