#include "app/headless/driver.h"

#include "app/headless/input_feeder.h"
#include "app/headless/trace_writer.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/scene/driver_hooks.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"

#include <cstdio>
#include <memory>

namespace recess::app {

int run_headless(const Options& options, const ParsedScript& script, TraceWriter& trace) {
  SceneManager& scenes = SceneManager::get();
  FrameLoop loop;
  const double fps = options.fps;
  InputFeeder feeder(script, options.autoplay);
  const std::uint64_t start_loads = scenes.loads();

  for (std::uint64_t frame = 0;; ++frame) {
    const double now = static_cast<double>(frame) / fps;
    if (options.seconds > 0 && now >= options.seconds - 1e-9) break;
    if (options.loads > 0 && scenes.loads() - start_loads >= options.loads) break;
    trace.set_clock(now, frame);

    InputSnapshot in;
    const InputFeeder::Requests asked = feeder.feed(now, in);

    // Through the hooks, so the ads service sees the driver's time, which runs on under an ad.
    driver_hooks::run_frame(loop, now, in);
    if (asked.dump && scenes.active()) trace.dump_state(*scenes.active());
    if (asked.quit) break;
  }
  return 0;
}

}  // namespace recess::app
