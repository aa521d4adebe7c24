// Physics step costs. One iteration is one 0.02 s step.
//   BM_MoverStep/N: N character movers walking across a field through 2 trigger volumes, each
//   moved once per step (the move is part of the cost). Goal: under 0.5 ms for 1,000.
//   BM_SphereStep/N: N dynamic spheres rolling and bumping in a walled box. Goal: under 0.2 ms
//   for 100. What a step costs changes as the spheres slow down, and the timed run's length
//   depends on the machine, so instructions are counted on a fixed run instead:
//   BM_SphereSteps3000/N: the same box, its first 3,000 steps in one call of sphere_steps():
//     valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*sphere_steps*' \
//       build/release/bench_physics --benchmark_filter='BM_SphereSteps3000'
//   BM_BuildScene/N: one iteration builds a scene of N boxes (a third of them bodies) and steps
//   it once; the time per box should not grow with N.
#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace recess {
namespace {

struct Walker : Component {
  CharacterMover* mover = nullptr;
  int enters = 0;
  void fixed_update() override {
    mover->move({0, -0.2f, 0.1f});
    // Back to the start line, so the field is crossed through both gates again and again.
    if (transform().position().z > 45) transform().set_position(transform().position() - Vec3(0, 0, 90));
  }
  void on_trigger_enter(Collider&) override { ++enters; }
};

GameObject& box(Scene& s, Vec3 pos, Vec3 size, bool trigger = false) {
  GameObject& o = s.create("Box");
  o.transform().set_position(pos);
  auto& c = o.add_component<BoxCollider>();
  c.size = size;
  c.is_trigger = trigger;
  return o;
}

void step(Scene& s, PhysicsWorld& world) {
  s.run_fixed_updates();
  world.fixed_step(0.02f);
}

void BM_MoverStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto scene = std::make_unique<Scene>("Field", 0);
  PhysicsWorld& world = scene->system<PhysicsWorld>();
  box(*scene, {0, -0.5f, 0}, {120, 1, 120});
  box(*scene, {0, 1, -10}, {120, 2, 1}, true);
  box(*scene, {0, 1, 20}, {120, 2, 1}, true);
  std::vector<Walker*> walkers;
  for (int i = 0; i < n; ++i) {
    GameObject& o = scene->create("Runner");
    o.transform().set_position({static_cast<float>(i % 50) * 2 - 50, 1.0f,
                                static_cast<float>(i / 50) * 4.0f - 45});
    auto& m = o.add_component<CharacterMover>();
    m.radius = 0.3f;
    m.height = 1.8f;
    auto& w = o.add_component<Walker>();
    w.mover = &m;
    walkers.push_back(&w);
  }
  scene->run_starts();
  for (int i = 0; i < 10; ++i) step(*scene, world);
  for (auto _ : state) step(*scene, world);
  int enters = 0;
  for (Walker* w : walkers) enters += w->enters;
  state.counters["trigger_enters"] = enters;
}
BENCHMARK(BM_MoverStep)->Arg(1000)->Unit(benchmark::kMicrosecond);

// n spheres of 0.2 m on the floor of a walled box, pushed in assorted directions, and 10 steps.
std::unique_ptr<Scene> sphere_box(int n) {
  auto scene = std::make_unique<Scene>("Box", 0);
  PhysicsWorld& world = scene->system<PhysicsWorld>();
  box(*scene, {0, -0.5f, 0}, {12, 1, 12});
  box(*scene, {6.5f, 1, 0}, {1, 2, 14});
  box(*scene, {-6.5f, 1, 0}, {1, 2, 14});
  box(*scene, {0, 1, 6.5f}, {14, 2, 1});
  box(*scene, {0, 1, -6.5f}, {14, 2, 1});
  for (int i = 0; i < n; ++i) {
    GameObject& o = scene->create("Ball");
    o.transform().set_position({static_cast<float>(i % 10) - 4.5f, 0.2f,
                                static_cast<float>(i / 10) - 4.5f});
    o.add_component<SphereCollider>().radius = 0.2f;
    auto& rb = o.add_component<Rigidbody>();
    rb.set_velocity({static_cast<float>(i % 7) - 3.0f, 0, static_cast<float>(i % 5) - 2.0f});
  }
  for (int i = 0; i < 10; ++i) step(*scene, world);
  return scene;
}

void BM_SphereStep(benchmark::State& state) {
  auto scene = sphere_box(static_cast<int>(state.range(0)));
  PhysicsWorld& world = scene->system<PhysicsWorld>();
  for (auto _ : state) step(*scene, world);
}
BENCHMARK(BM_SphereStep)->Arg(100)->Unit(benchmark::kMicrosecond);

[[gnu::noinline]] void sphere_steps(Scene& scene, PhysicsWorld& world, int steps) {
  for (int i = 0; i < steps; ++i) step(scene, world);
}

void BM_SphereSteps3000(benchmark::State& state) {
  auto scene = sphere_box(static_cast<int>(state.range(0)));
  PhysicsWorld& world = scene->system<PhysicsWorld>();
  for (auto _ : state) sphere_steps(*scene, world, 3000);  // one iteration
}
BENCHMARK(BM_SphereSteps3000)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BuildScene(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto scene = std::make_unique<Scene>("Build", 0);
    PhysicsWorld& world = scene->system<PhysicsWorld>();
    for (int i = 0; i < n; ++i) {
      GameObject& o = box(*scene, {static_cast<float>(i % 40), static_cast<float>(i / 40 % 40),
                                   static_cast<float>(i / 1600)},
                          {0.5f, 0.5f, 0.5f});
      if (i % 3 == 0) o.add_component<Rigidbody>().use_gravity = false;
    }
    world.fixed_step(0.02f);
    state.PauseTiming();  // tearing down is not building
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["per_box_us"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildScene)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
