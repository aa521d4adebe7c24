// A mover keeps the tree's answer around its last sweep for the next sweeps and its trigger
// checks; these cases change the solids and triggers, or move the mover by code, after that
// sweep and check that every wall and overlap still shows.
#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"

#include "support/frame_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace recess {
namespace {

struct Log : Component {
  std::vector<std::string> seen;
  void on_trigger_enter(Collider& c) override { seen.push_back("enter:" + c.game_object().name()); }
  void on_trigger_exit(Collider& c) override { seen.push_back("exit:" + c.game_object().name()); }
};

struct MoverTriggerTest : ::testing::Test, test_support::PhysicsFrames {
  MoverTriggerTest() : PhysicsFrames("MoverTriggers") {}
  GameObject* runner = nullptr;
  CharacterMover* mover = nullptr;
  Log* log = nullptr;

  void SetUp() override {
    GameObject& ground = scene.create("Ground");
    ground.transform().set_position({0, -0.5f, 0});
    ground.add_component<BoxCollider>().size = {40, 1, 40};
    runner = &scene.create("Runner");
    runner->transform().set_position({0, 1.01f, 0});
    mover = &runner->add_component<CharacterMover>();
    log = &runner->add_component<Log>();
    mover->move({0.1f, -1, 0});  // the sweep whose candidates the steps below start from
    step();
  }
  GameObject& zone(const std::string& name, Vec3 pos) {
    GameObject& o = scene.create(name);
    o.transform().set_position(pos);
    auto& c = o.add_component<BoxCollider>();
    c.size = {1, 2, 1};
    c.is_trigger = true;
    return o;
  }
  using Seen = std::vector<std::string>;
};

TEST_F(MoverTriggerTest, TriggersAddedMovedOrTurnedOnAroundAStillMoverAreSeen) {
  GameObject& a = zone("A", {0.1f, 1, 0});
  step();
  EXPECT_EQ(log->seen, (Seen{"enter:A"})) << "created around the mover after its sweep";
  a.transform().set_position({5, 1, 0});
  step();
  a.transform().set_position({0.1f, 1, 0});
  step();
  EXPECT_EQ(log->seen, (Seen{"enter:A", "exit:A", "enter:A"})) << "moved away and back by code";

  GameObject& b = zone("B", {5, 1, 5});
  b.get_component<BoxCollider>()->is_trigger = false;
  step();
  b.transform().set_position({0.1f, 1, 0});
  step();
  b.get_component<BoxCollider>()->is_trigger = true;
  step();
  EXPECT_EQ(log->seen, (Seen{"enter:A", "exit:A", "enter:A", "enter:B"})) << "turned into a trigger";
}

TEST_F(MoverTriggerTest, AMoverPutElsewhereByCodeMeetsTheTriggersThere) {
  zone("Far", {10, 1, 10});
  step();
  EXPECT_TRUE(log->seen.empty());
  runner->transform().set_position({10, 1.01f, 10});
  step();
  EXPECT_EQ(log->seen, (Seen{"enter:Far"}));
  mover->move({0.1f, -1, 0});
  step();
  runner->transform().set_position({0.1f, 1.01f, 0});
  step();
  EXPECT_EQ(log->seen, (Seen{"enter:Far", "exit:Far"}));
}

TEST_F(MoverTriggerTest, WallsPutUpNearAMoverAfterItsSweepStopIt) {
  GameObject& wall = scene.create("Wall");
  wall.transform().set_position({0.85f, 1, 5});
  wall.add_component<BoxCollider>().size = {0.2f, 2, 4};  // face at x = 0.75 once moved in front
  mover->move({0.05f, -1, 0});
  wall.transform().set_position({0.85f, 1, 0});
  step();
  mover->move({0.2f, -1, 0});  // a short move: its box lies well inside the last sweep's
  EXPECT_NEAR(runner->transform().position().x, 0.75f - mover->radius - mover->skin_width, 2e-3f);
  EXPECT_TRUE(any(mover->collision_flags(), MoverHit::Sides));
}

}  // namespace
}  // namespace recess
