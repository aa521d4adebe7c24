// Autoplay: bots that play each scene through the same input a person gives. A bot looks at the
// scene the way a player looks at the screen and answers with pointer and key input.
#pragma once

#include "engine/input/input.h"
#include "engine/scene/scene.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace autoplay {

// Pointer gestures spread over frames: a tap is a press and, one frame later, a release.
class Pointer {
 public:
  void tap(recess::Vec2 at);
  void press(recess::Vec2 at);
  void move(recess::Vec2 to);
  void release();
  bool held() const { return held_; }
  bool busy() const { return !queue_.empty(); }
  // Writes this frame's part of the queued gestures into the snapshot.
  void apply(recess::InputSnapshot& in);

 private:
  struct Step {
    enum Kind { Press, Move, Release } kind;
    recess::Vec2 at;
    bool where_it_is = false;  // a release wherever the queued moves have left the pointer
  };
  std::deque<Step> queue_;
  bool held_ = false;
  recess::Vec2 at_{0, 0};
};

class Bot {
 public:
  virtual ~Bot() = default;
  // Called once per frame before the frame runs; `t` is seconds since this scene was loaded.
  virtual void act(recess::Scene& scene, double t, recess::InputSnapshot& in) = 0;
  // Result reporting for the ring summary: set by bots that know how their game ended.
  virtual std::optional<bool> won() const { return std::nullopt; }

 protected:
  Pointer pointer_;
};

// The screen centre of an active named object or control, if it is on screen.
std::optional<recess::Vec2> locate(recess::Scene& scene, const std::string& name);
// Taps a named control once it is shown and visible enough to be seen; true once tapped.
bool tap_control(recess::Scene& scene, Pointer& p, const std::string& name, float min_alpha = 0.9f);

// The bot for a scene, or nothing if no bot plays it.
std::unique_ptr<Bot> make_bot(const std::string& scene_name);

}  // namespace autoplay
