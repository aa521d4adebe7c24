// A whole marbles match, played headless. One iteration is one hole match ("MarbleGame_2") from
// its load to the load of its result scene, at 60 frames per second with the autoplay bot's
// input, as the headless driver runs it.
//   BM_HoleMatch: counter `speedup` = simulated seconds / wall seconds. Goal: at least 500.
#include "autoplay/bot.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/loop/frame_loop.h"
#include "engine/scene/scene_manager.h"
#include "scenes/scenes.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace recess;

void BM_HoleMatch(benchmark::State& state) {
  log::set_stderr(false);
  prefs::open({});
  scenes::install();
  SceneManager& sm = SceneManager::get();
  const int hole = sm.index_of("MarbleGame_2");
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    random::init_state(7);
    Time::reset();
    sm.load_now(hole);
    FrameLoop loop;
    auto bot = autoplay::make_bot("MarbleGame_2");
    const std::uint64_t loads = sm.loads();
    const auto t0 = std::chrono::steady_clock::now();
    std::uint64_t frame = 0;
    for (; sm.loads() == loads && frame < 60 * 600; ++frame) {
      const double now = static_cast<double>(frame) / 60.0;
      InputSnapshot in;
      bot->act(*sm.active(), now, in);
      loop.frame(now, in);
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    simulated += static_cast<double>(frame) / 60.0;
    sm.unload();
  }
  state.counters["speedup"] = simulated / wall;
  state.counters["match_seconds"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HoleMatch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
