/*
 * Merges due script events and a bot's gestures into one frame's snapshot. feed() walks a cursor
 * through the script, while the pointer's position and held state carry over between calls, so a
 * tap pressed in one frame is released in the next. The bot acts last, on a snapshot the script
 * has already changed.
 */
#include "app/run/input_feeder.h"

#include "engine/core/excerpt.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"

namespace recess::app {

void InputFeeder::ScriptPointer::press(InputSnapshot& in, Vec2 p) {
  // Deltas add up, so several events in one frame give the whole travel: from x = 10, a Move to 30
  // and a Down at 50 leave a delta of 40.
  in.pointer_delta += p - at;
  at = p;
  in.pointer_down = true;
  held = true;
}

void InputFeeder::ScriptPointer::release(InputSnapshot& in, Vec2 p) {
  in.pointer_delta += p - at;
  at = p;
  in.pointer_up = true;
  held = false;
}

InputFeeder::Requests InputFeeder::feed(double now, InputSnapshot& in) {
  SceneManager& scenes = SceneManager::get();
  Scene* scene = scenes.active();
  Requests r;
  bool touched = false;
  // One press or one release a frame, as the window's pointer queue gives them: an up and a
  // down due in the same frame reach the game in two frames, the later events waiting with it.
  bool edge = false;
  // A release owed by an earlier Tap or Click goes first and uses up this frame's edge; a Down due
  // now waits for the next frame.
  if (pointer_.release_next) {
    pointer_.release(in, pointer_.at);
    pointer_.release_next = false;
    touched = true;
    edge = true;
  }
  // The slack lets an event run in the frame whose computed time falls a rounding error short of
  // it. The walk stops at the first event not yet due, so events must be in time order.
  while (next_event_ < script_.events.size() && script_.events[next_event_].time <= now + 1e-9) {
    const ScriptEvent& e = script_.events[next_event_];
    const bool makes_edge = e.kind == ScriptEvent::Kind::Down || e.kind == ScriptEvent::Kind::Up ||
                            e.kind == ScriptEvent::Kind::Tap || e.kind == ScriptEvent::Kind::Click;
    // Leaves before the cursor advances, so this event comes first next frame.
    if (makes_edge && edge) break;
    ++next_event_;
    edge |= makes_edge;
    const Vec2 p{e.x, e.y};
    switch (e.kind) {
      case ScriptEvent::Kind::Down:
        pointer_.press(in, p);
        touched = true;
        break;
      case ScriptEvent::Kind::Move:
        in.pointer_delta += p - pointer_.at;
        pointer_.at = p;
        touched = true;
        break;
      case ScriptEvent::Kind::Up:
        pointer_.release(in, p);
        touched = true;
        break;
      case ScriptEvent::Kind::Tap:
        pointer_.press(in, p);
        pointer_.release_next = true;
        touched = true;
        break;
      case ScriptEvent::Kind::Click: {
        GameObject* o = scene ? scene->find(e.name) : nullptr;
        auto at = o ? ui::screen_center(*scene, *o) : std::nullopt;
        // A Click without a target is dropped, not retried: the cursor is already past it.
        if (!at) {
          log::error("script line " + std::to_string(e.line) + ": no object or control named " +
                     quoted_excerpt(e.name) + " on screen in '" + scenes.active_name() + "'");
          break;
        }
        pointer_.press(in, *at);
        pointer_.release_next = true;
        touched = true;
        break;
      }
      case ScriptEvent::Kind::Key:
        in.press_key(e.name[0]);
        break;
      case ScriptEvent::Kind::Dump:
        r.dump = true;
        break;
      case ScriptEvent::Kind::Quit:
        r.quit = true;
        break;
      case ScriptEvent::Kind::FocusLost:
        r.focus = false;
        break;
      case ScriptEvent::Kind::FocusGained:
        r.focus = true;
        break;
    }
  }
  script_touched_ |= touched;
  // Once the script has used the pointer it owns it, as a finger on the screen does.
  if (script_touched_) {
    in.pointer = pointer_.at;
    in.pointer_held = pointer_.held;
  }

  if (autoplay_ && scene) {
    // Comparing load counts rather than names gives a restarted scene a fresh bot, with its time
    // counted from zero again.
    if (!bot_ || bot_loads_ != scenes.loads()) {
      bot_ = autoplay::make_bot(scene->name());
      bot_loads_ = scenes.loads();
      scene_started_ = now;
    }
    if (bot_) bot_->act(*scene, now - scene_started_, in);
  }
  return r;
}

}  // namespace recess::app
