// The world's substeps: a thin card slammed into the ground is pressed in far less when the world
// slices its steps finer, and a card at rest stays where it lies either way; a contact that
// begins and ends between two steps' ends still counts, whatever the substep count.
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace recess {
namespace {

struct Slam {
  float deepest;  // lowest centre height reached, metres
  float rest;     // centre height 1 s later
};

Slam slam(int substeps) {
  Scene scene{"Substeps", 0};
  scene.system<PhysicsWorld>().set_min_substeps(substeps);
  GameObject& ground = scene.create("Ground");
  ground.transform().set_position({0, -0.5f, 0});
  ground.add_component<BoxCollider>().size = {10, 1, 10};
  GameObject& card = scene.create("Card");
  card.transform().set_position({0, 0.3f, 0});
  auto& body = card.add_component<Rigidbody>();
  body.mass = 0.05f;
  body.continuous = true;
  card.add_component<BoxCollider>().size = {0.26f, 0.012f, 0.26f};
  body.set_velocity({0, -25, 0});
  Slam out{1, 0};
  for (int i = 0; i < 50; ++i) {
    for (auto& s : scene.systems()) s->fixed_step(0.02f);
    out.deepest = std::min(out.deepest, card.transform().position().y);
  }
  out.rest = card.transform().position().y;
  return out;
}

TEST(PhysicsSubsteps, FinerStepsPressAFastThinCardLessIntoTheGround) {
  const Slam coarse = slam(1);
  const Slam fine = slam(10);
  EXPECT_LT(coarse.deepest, fine.deepest);
  EXPECT_GT(fine.deepest, -0.006f);
  EXPECT_NEAR(fine.rest, 0.006f, 1e-3f);
  EXPECT_NEAR(coarse.rest, 0.006f, 1e-3f);
}

TEST(PhysicsSubsteps, CountsBelowOneReadAsOne) {
  Scene scene{"Substeps", 0};
  auto& world = scene.system<PhysicsWorld>();
  EXPECT_EQ(world.min_substeps(), 1);
  world.set_min_substeps(0);
  EXPECT_EQ(world.min_substeps(), 1);
  world.set_min_substeps(12);
  EXPECT_EQ(world.min_substeps(), 12);
}

struct Heard : Component {
  std::vector<std::string> log;
  void on_collision_enter(const Collision& c) override { log.push_back("hit:" + c.game_object->name()); }
  void on_trigger_enter(Collider& c) override { log.push_back("enter:" + c.game_object().name()); }
  void on_trigger_exit(Collider& c) override { log.push_back("exit:" + c.game_object().name()); }
};

GameObject& fast_ball(Scene& scene, const std::string& name, Vec3 pos, float radius, Vec3 v) {
  GameObject& ball = scene.create(name);
  ball.transform().set_position(pos);
  auto& shape = ball.add_component<SphereCollider>();
  shape.radius = radius;
  shape.bounciness = 1;
  auto& body = ball.add_component<Rigidbody>();
  body.use_gravity = false;
  body.set_velocity(v);
  ball.add_component<Heard>();
  return ball;
}

TEST(PhysicsSubsteps, ABodyThatTouchesAndLeavesWithinOneStepRaisesCollisionEnter) {
  struct Case {
    int substeps;
    float start_x;  // where the ball starts, so that the touch falls early, mid or late in a step
  };
  const std::vector<Case> cases{{1, -1.0f},  {2, -1.1f},   {4, -1.0f}, {4, -1.15f},
                                {10, -1.05f}, {25, -1.0f}, {25, -1.12f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.substeps << " substeps from x = " << c.start_x);
    Scene scene{"Bounce", 0};
    scene.system<PhysicsWorld>().set_min_substeps(c.substeps);
    GameObject& wall = scene.create("Wall");  // springy, face at x = 0
    wall.transform().set_position({0.5f, 0, 0});
    auto& face = wall.add_component<BoxCollider>();
    face.size = {1, 4, 4};
    face.bounciness = 1;
    auto& wall_heard = wall.add_component<Heard>();
    // 0.4 m a step: in and out of contact between two steps' ends.
    GameObject& ball = fast_ball(scene, "Ball", {c.start_x, 0, 0}, 0.25f, {20, 0, 0});
    auto& heard = *ball.get_component<Heard>();
    const Rigidbody& body = *ball.get_component<Rigidbody>();
    int bounced_in = -1, heard_in = -1;
    for (int i = 0; i < 10; ++i) {
      scene.system<PhysicsWorld>().fixed_step(0.02f);
      if (bounced_in < 0 && body.velocity().x < 0) bounced_in = i;
      if (heard_in < 0 && !heard.log.empty()) heard_in = i;
    }
    EXPECT_LT(ball.transform().position().x, -1.0f);  // well clear again
    EXPECT_EQ(heard.log, (std::vector<std::string>{"hit:Wall"}));
    EXPECT_EQ(wall_heard.log, (std::vector<std::string>{"hit:Ball"}));
    // Heard in the step that bounced it, not in a later one.
    ASSERT_GE(bounced_in, 0);
    EXPECT_EQ(heard_in, bounced_in);
  }
}

TEST(PhysicsSubsteps, ABodyThatCrossesAThinTriggerWithinOneStepRaisesEnterAndLeave) {
  struct Case {
    int substeps;
    float start_x;
  };
  // Finer than the overlap's 6 cm: every substep count here sees the ball inside the gate.
  for (const Case& c : std::vector<Case>{{8, -1.0f}, {10, -1.13f}, {25, -1.0f}, {25, -1.07f}}) {
    SCOPED_TRACE(testing::Message() << c.substeps << " substeps from x = " << c.start_x);
    Scene scene{"Gate", 0};
    scene.system<PhysicsWorld>().set_min_substeps(c.substeps);
    GameObject& gate = scene.create("Gate");
    auto& volume = gate.add_component<BoxCollider>();
    volume.size = {0.02f, 4, 4};
    volume.is_trigger = true;
    auto& gate_heard = gate.add_component<Heard>();
    GameObject& ball = fast_ball(scene, "Ball", {c.start_x, 0, 0}, 0.02f, {20, 0, 0});
    auto& heard = *ball.get_component<Heard>();
    int inside_in = -1;
    for (int i = 0; i < 20; ++i) {
      const float before = ball.transform().position().x;
      scene.system<PhysicsWorld>().fixed_step(0.02f);
      const float after = ball.transform().position().x;
      if (before < -0.03f && after > 0.03f) inside_in = i;  // in and out within this step
      if (inside_in == i) {
        EXPECT_EQ(heard.log, (std::vector<std::string>{"enter:Gate"}));
      }
    }
    ASSERT_GE(inside_in, 0);
    EXPECT_EQ(heard.log, (std::vector<std::string>{"enter:Gate", "exit:Gate"}));
    EXPECT_EQ(gate_heard.log, (std::vector<std::string>{"enter:Ball", "exit:Ball"}));
  }
}

}  // namespace
}  // namespace recess
