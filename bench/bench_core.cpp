// The engine core's per-frame cost: per-frame hooks of many objects and resumes of many timed
// routines, one whole FrameLoop::frame per iteration, as the headless driver runs it (time is
// frame / fps). Items per second is the update or resume rate. Heap allocations made during the
// timed frames are counted by the global operator new below and reported as allocs_per_frame;
// the steady state should make none.
//
//   build/<preset>/bench_core --benchmark_filter='BM_(ObjectUpdates|RoutineResumes)/10000'
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/routine/routine.h"
#include "engine/loop/frame_loop.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

namespace {
std::atomic<std::uint64_t> g_allocations{0};

void* counted_alloc(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return counted_alloc(n); }
void* operator new[](std::size_t n) { return counted_alloc(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace recess {
namespace {

class Spinner : public Component {
 public:
  float angle = 0;
  void update() override { angle += 90.0f * Time::delta_time(); }
};

class Host : public Component {};

Routine every_frame(std::uint64_t* resumes) {
  for (;;) {
    co_await next_frame();
    ++*resumes;
  }
}

// Waits one frame, ends, and is started again by its owner: routines coming and going, as the
// game's short effects do.
Routine one_frame(std::uint64_t* resumes) {
  co_await next_frame();
  ++*resumes;
}

class Restarter : public Component {
 public:
  std::uint64_t* resumes = nullptr;
  RoutineHandle running;
  void update() override {
    if (!running.running()) running = start_routine(one_frame(resumes));
  }
};

// A fresh scene and loop, frames driven at 60 fps.
class Harness {
 public:
  Harness() {
    Time::reset();
    Input::clear();
    SceneManager::get().set_build_list({{"Bench", nullptr}});
    SceneManager::get().load_now(0);
    loop_.reset(0);
  }
  ~Harness() { SceneManager::get().unload(); }
  Scene& scene() { return *SceneManager::get().active(); }
  void frame() {
    ++frame_;
    loop_.frame(static_cast<double>(frame_) / 60.0, input_);
  }

 private:
  FrameLoop loop_;
  InputSnapshot input_;
  std::uint64_t frame_ = 0;
};

// Runs the timed frames and reports allocations per frame.
template <class F>
void run_frames(benchmark::State& state, Harness& h, F&& per_frame_items) {
  for (int i = 0; i < 120; ++i) h.frame();  // starts done, buffers at their steady size
  const std::uint64_t allocations = g_allocations.load(std::memory_order_relaxed);
  for (auto _ : state) h.frame();
  const std::uint64_t made = g_allocations.load(std::memory_order_relaxed) - allocations;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * per_frame_items());
}

void BM_ObjectUpdates(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  Harness h;
  std::vector<Spinner*> spinners;
  for (int i = 0; i < n; ++i)
    spinners.push_back(&h.scene().create("Spinner " + std::to_string(i)).add_component<Spinner>());
  run_frames(state, h, [n] { return static_cast<std::int64_t>(n); });
  benchmark::DoNotOptimize(spinners.front()->angle);
}
BENCHMARK(BM_ObjectUpdates)->Arg(1000)->Arg(10000);

void BM_RoutineResumes(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  Harness h;
  std::uint64_t resumes = 0;
  for (int i = 0; i < n; ++i)
    h.scene().create("Host " + std::to_string(i)).add_component<Host>().start_routine(
        every_frame(&resumes));
  run_frames(state, h, [n] { return static_cast<std::int64_t>(n); });
  benchmark::DoNotOptimize(resumes);
}
BENCHMARK(BM_RoutineResumes)->Arg(10000);

// Routines ending and starting every other frame; items are the resumes done.
void BM_RoutineTurnover(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  Harness h;
  std::uint64_t resumes = 0;
  for (int i = 0; i < n; ++i)
    h.scene().create("Restarter " + std::to_string(i)).add_component<Restarter>().resumes =
        &resumes;
  for (int i = 0; i < 120; ++i) h.frame();
  const std::uint64_t before = resumes;
  const std::uint64_t allocations = g_allocations.load(std::memory_order_relaxed);
  for (auto _ : state) h.frame();
  const std::uint64_t made = g_allocations.load(std::memory_order_relaxed) - allocations;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(static_cast<std::int64_t>(resumes - before));
}
BENCHMARK(BM_RoutineTurnover)->Arg(10000);

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
