#include "app/headless/driver.h"

#include "app/headless/trace_writer.h"
#include "autoplay/bot.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/scene/driver_hooks.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"

#include <cstdio>
#include <memory>

namespace recess::app {

namespace {

// Pointer state that the script carries across frames.
struct ScriptPointer {
  bool held = false;
  bool release_next = false;
  Vec2 at{0, 0};

  void press(InputSnapshot& in, Vec2 p) {
    in.pointer_delta += p - at;
    at = p;
    in.pointer_down = true;
    held = true;
  }
  void release(InputSnapshot& in, Vec2 p) {
    in.pointer_delta += p - at;
    at = p;
    in.pointer_up = true;
    held = false;
  }
};

}  // namespace

int run_headless(const Options& options, const ParsedScript& script, TraceWriter& trace) {
  SceneManager& scenes = SceneManager::get();
  FrameLoop loop;
  const double fps = options.fps;
  std::size_t next_event = 0;
  ScriptPointer pointer;
  std::unique_ptr<autoplay::Bot> bot;
  std::uint64_t bot_loads = 0;
  double scene_started = 0;
  const std::uint64_t start_loads = scenes.loads();

  for (std::uint64_t frame = 0;; ++frame) {
    const double now = static_cast<double>(frame) / fps;
    if (options.seconds > 0 && now >= options.seconds - 1e-9) break;
    if (options.loads > 0 && scenes.loads() - start_loads >= options.loads) break;
    trace.set_clock(now, frame);

    InputSnapshot in;
    in.pointer = pointer.at;
    if (pointer.release_next) {
      pointer.release(in, pointer.at);
      pointer.release_next = false;
    }
    bool quit = false;
    bool dump = false;
    Scene* scene = scenes.active();
    while (next_event < script.events.size() && script.events[next_event].time <= now + 1e-9) {
      const ScriptEvent& e = script.events[next_event++];
      const Vec2 p{e.x, e.y};
      switch (e.kind) {
        case ScriptEvent::Kind::Down:
          pointer.press(in, p);
          break;
        case ScriptEvent::Kind::Move:
          in.pointer_delta += p - pointer.at;
          pointer.at = p;
          break;
        case ScriptEvent::Kind::Up:
          pointer.release(in, p);
          break;
        case ScriptEvent::Kind::Tap:
          pointer.press(in, p);
          pointer.release_next = true;
          break;
        case ScriptEvent::Kind::Click: {
          GameObject* o = scene ? scene->find(e.name) : nullptr;
          auto at = o ? ui::screen_center(*scene, *o) : std::nullopt;
          if (!at) {
            log::error("script line " + std::to_string(e.line) + ": no object or control named '" +
                       e.name + "' on screen in '" + scenes.active_name() + "'");
            break;
          }
          pointer.press(in, *at);
          pointer.release_next = true;
          break;
        }
        case ScriptEvent::Kind::Key:
          in.press_key(e.name[0]);
          break;
        case ScriptEvent::Kind::Dump:
          dump = true;
          break;
        case ScriptEvent::Kind::Quit:
          quit = true;
          break;
      }
    }
    in.pointer = pointer.at;
    in.pointer_held = pointer.held;

    if (options.autoplay && scene) {
      if (!bot || bot_loads != scenes.loads()) {
        bot = autoplay::make_bot(scene->name());
        bot_loads = scenes.loads();
        scene_started = now;
      }
      if (bot) bot->act(*scene, now - scene_started, in);
    }

    // Through the hooks, so the ads service sees the driver's time, which runs on under an ad.
    driver_hooks::run_frame(loop, now, in);
    if (dump && scenes.active()) trace.dump_state(*scenes.active());
    if (quit) break;
  }
  return 0;
}

}  // namespace recess::app
