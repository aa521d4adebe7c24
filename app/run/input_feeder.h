// Input that does not come from a person at the keyboard: the input script's events and the
// bots' gestures, added to a frame's snapshot. The run feeds every platform through it, so a
// script or --autoplay plays the same in the window and the page as headless.
#pragma once

#include "app/run/script.h"
#include "autoplay/bot.h"
#include "engine/input/input.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace recess::app {

class InputFeeder {
 public:
  InputFeeder(const ParsedScript& script, bool autoplay) : script_(script), autoplay_(autoplay) {}

  struct Requests {
    bool dump = false;
    bool quit = false;
    std::optional<bool> focus;  // the script took the focus away (false) or gave it back (true)
  };
  // Adds the events due at driver time `now` and the bot's gestures to `in`.
  Requests feed(double now, InputSnapshot& in);
  // Whether the script or a bot holds the pointer (so a driver keeps their pointer position).
  bool pointer_held() const { return pointer_.held; }

 private:
  struct ScriptPointer {
    bool held = false;
    bool release_next = false;
    Vec2 at{0, 0};
    void press(InputSnapshot& in, Vec2 p);
    void release(InputSnapshot& in, Vec2 p);
  };

  const ParsedScript& script_;
  bool autoplay_;
  std::size_t next_event_ = 0;
  ScriptPointer pointer_;
  bool script_touched_ = false;
  std::unique_ptr<autoplay::Bot> bot_;
  std::uint64_t bot_loads_ = 0;
  double scene_started_ = 0;
};

}  // namespace recess::app
