// The race's costs, headless.
//   BM_RaceFrame/N: one 1/60 s frame of a running race with N computer runners (physics,
//   components, routines and tweens). Races are rebuilt, untimed, before their clock runs out.
//   Goal: under 0.5 ms per frame for 1,000 runners on one core, growing linearly with the crowd
//   (the /1000 figure under 22 times the /50 one in the same run).
//   BM_RaceFrames600/N: the first 600 frames of a running race in one call of race_frames(), for
//   counting instructions, which a loaded machine does not disturb:
//     valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*race_frames*' \
//       build/release/bench_red_light --benchmark_filter='BM_RaceFrames600/1000'
//   A frame is the window's frame less the drawing: every runner's pose is written as it is
//   taken.
//   BM_WholeRace: the default race played by the bot from the first touch to its result scene at
//   60 frames per second; counter `speedup` = simulated seconds / wall seconds. Goal: >= 800.
#include "autoplay/bot.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/loop/frame_loop.h"
#include "engine/scene/scene_manager.h"
#include "game/red_light/game_manager.h"
#include "scenes/red_light/scene.h"
#include "scenes/scenes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace recess;

constexpr double kFps = 60;

class Driver {
 public:
  explicit Driver(scenes::RaceLayout layout) {
    log::set_stderr(false);
    prefs::open({});
    Screen::set_size(1080, 1920);
    clock::set(std::make_unique<VirtualClock>(*LocalDateTime::parse("2024-05-01T10:00:00")));
    auto list = scenes::build_list();
    list[1].second = [layout](Scene& s) { scenes::build_race(s, layout); };
    SceneManager::get().set_build_list(std::move(list));
  }
  ~Driver() { SceneManager::get().unload(); }

  void frame(const InputSnapshot& in = {}) {
    loop_.frame(static_cast<double>(frame_) / kFps, in);
    ++frame_;
  }
  // A fresh race, touched and counted down: the next frame is one of a running race.
  void start_race() {
    SceneManager::get().load_now(1);
    InputSnapshot touch;
    touch.pointer_down = touch.pointer_held = true;
    touch.pointer = {540, 1300};
    frame(touch);
    while (game::GameManager::Instance->gameState != game::Enums::Running) frame();
    started_ = Time::time();
  }
  double race_seconds() const { return Time::time() - started_; }
  double driver_seconds() const { return static_cast<double>(frame_) / kFps; }

 private:
  FrameLoop loop_;
  std::uint64_t frame_ = 0;
  double started_ = 0;
};

void BM_RaceFrame(benchmark::State& state) {
  Driver driver({.runners = static_cast<int>(state.range(0))});
  driver.start_race();
  for (auto _ : state) {
    driver.frame();
    // The user's runner stands still, so the race runs until its time-out: start over first.
    if (driver.race_seconds() > 80) {
      state.PauseTiming();
      driver.start_race();
      state.ResumeTiming();
    }
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_RaceFrame)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

[[gnu::noinline]] void race_frames(Driver& driver, int frames) {
  for (int i = 0; i < frames; ++i) driver.frame();
}

void BM_RaceFrames600(benchmark::State& state) {
  Driver driver({.runners = static_cast<int>(state.range(0))});
  driver.start_race();
  for (auto _ : state) race_frames(driver, 600);  // one iteration
}
BENCHMARK(BM_RaceFrames600)->Arg(50)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WholeRace(benchmark::State& state) {
  Driver driver({});
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    SceneManager::get().load_now(1);
    auto bot = autoplay::make_bot("RunnerScene");
    const std::uint64_t loads = SceneManager::get().loads();
    const double from = driver.driver_seconds();
    const auto t0 = std::chrono::steady_clock::now();
    while (SceneManager::get().loads() == loads && driver.driver_seconds() - from < 200) {
      InputSnapshot in;
      bot->act(*SceneManager::get().active(), driver.driver_seconds() - from, in);
      driver.frame(in);
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    simulated += driver.driver_seconds() - from;
    state.counters["result_is_win"] = SceneManager::get().active_name() == "Win";
  }
  state.counters["speedup"] = simulated / wall;
  state.counters["race_seconds"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeRace)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
