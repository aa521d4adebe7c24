// Physics step costs. One iteration is one 0.02 s step.
//   BM_MoverStep/N: N character movers walking across a field through 2 trigger volumes, each
//   moved once per step (the move is part of the cost). Goal: under 0.5 ms for 1,000.
//   BM_SphereStep/N: N dynamic spheres rolling and bumping in a walled box. Goal: under 0.2 ms
//   for 100.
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

void BM_SphereStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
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
  for (auto _ : state) step(*scene, world);
}
BENCHMARK(BM_SphereStep)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace recess

BENCHMARK_MAIN();
