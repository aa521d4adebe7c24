// Changes made after the world has built a collider: each must reach the world by the next step
// (the world looks again only at what was marked changed, so a change that marks nothing would
// go unseen for ever).
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace recess {
namespace {

// A small scene in which the ball already rests on the ground. Each case gets a fresh one, so no
// setting leaks into the next.
struct Rig {
  Scene scene{"Settings", 0};
  GameObject* ground = nullptr;
  GameObject* ball = nullptr;  // a sphere of radius 0.25 with a body, resting on the ground

  Rig() {
    ground = &scene.create("Ground");
    // The box is 1 high and centred at -0.5, so its top face lies at y = 0 and a resting ball's
    // centre height equals its radius.
    ground->transform().set_position({0, -0.5f, 0});
    ground->add_component<BoxCollider>().size = {20, 1, 20};
    ball = &scene.create("Ball");
    ball->transform().set_position({0, 0.25f, 0});
    ball->add_component<SphereCollider>().radius = 0.25f;
    ball->add_component<Rigidbody>();
    // Stepping here lets the world build both colliders first. Without it a case's change would be
    // part of the first build and would prove nothing about later ones.
    step(20);
  }
  void step(int n) {
    for (int i = 0; i < n; ++i) scene.system<PhysicsWorld>().fixed_step(0.02f);
  }
  float y() const { return ball->transform().position().y; }
  Rigidbody& body() const { return *ball->get_component<Rigidbody>(); }
  SphereCollider& sphere() const { return *ball->get_component<SphereCollider>(); }
};

TEST(PhysicsSettings, ChangesAfterTheColliderIsBuiltReachTheWorld) {
  struct Case {
    const char* what;
    std::function<void(Rig&)> change;
    std::function<void(Rig&)> check;  // after 50 more steps
  };
  const std::vector<Case> cases{
      {"a larger radius lifts the resting ball", [](Rig& r) { r.sphere().radius = 0.5f; },
       [](Rig& r) { EXPECT_NEAR(r.y(), 0.5f, 0.02f); }},
      {"a larger parent scale does the same",
       [](Rig& r) {
         // The scale is set after the ball is parented, so the change comes from the parent:
         // radius 0.25 times 2 rests at 0.5.
         GameObject& holder = r.scene.create("Holder");
         r.ball->transform().set_parent(&holder.transform());
         holder.transform().set_local_scale({2, 2, 2});
       },
       [](Rig& r) { EXPECT_NEAR(r.y(), 0.5f, 0.02f); }},
      {"an offset centre lifts it by the offset",
       [](Rig& r) { r.sphere().center = {0, -0.3f, 0}; },
       [](Rig& r) { EXPECT_NEAR(r.y(), 0.55f, 0.02f); }},
      {"a ground turned trigger lets it fall",
       [](Rig& r) { r.ground->get_component<BoxCollider>()->is_trigger = true; },
       [](Rig& r) { EXPECT_LT(r.y(), -2.0f); }},
      {"a layer the ground does not meet lets it fall",
       [](Rig& r) {
         r.scene.system<PhysicsWorld>().set_layers_collide(0, 5, false);
         r.ball->set_layer(5);
       },
       [](Rig& r) { EXPECT_LT(r.y(), -2.0f); }},
      {"a kinematic body hangs where it is",
       [](Rig& r) {
         // With the ground on, the ball would stay at 0.25 even if the change went unseen, so the
         // ground goes off first.
         r.ground->get_component<BoxCollider>()->set_enabled(false);
         r.body().is_kinematic = true;
       },
       [](Rig& r) { EXPECT_FLOAT_EQ(r.y(), 0.25f); }},
      {"a disabled body leaves a static sphere",
       [](Rig& r) {
         r.ground->get_component<BoxCollider>()->set_enabled(false);
         r.body().set_enabled(false);
       },
       [](Rig& r) { EXPECT_FLOAT_EQ(r.y(), 0.25f); }},
      {"a body added to a static box makes it fall",
       [](Rig& r) {
         r.ground->get_component<BoxCollider>()->set_enabled(false);
         r.scene.destroy(*r.ball);
         GameObject& crate = r.scene.create("Crate");
         crate.add_component<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
         // One step with no body makes the world take the box in as static before the body
         // arrives.
         r.step(1);
         crate.add_component<Rigidbody>();
         // y() reads through this pointer, which must no longer name the destroyed ball.
         r.ball = &crate;
       },
       [](Rig& r) { EXPECT_LT(r.y(), -2.0f); }},
      {"gravity switched off keeps the speed it had",
       [](Rig& r) {
         r.body().use_gravity = false;
         // 50 steps of 0.02 s at 1 m/s add 1 m to 0.25.
         r.body().set_velocity({0, 1, 0});
       },
       [](Rig& r) { EXPECT_NEAR(r.y(), 1.25f, 1e-3f); }},
      {"full drag takes all the speed a push gave",
       [](Rig& r) {
         r.body().drag = 1.0f;
         r.body().set_velocity({2, 0, 0});  // about 2 m along the ground without drag
       },
       [](Rig& r) { EXPECT_LT(r.ball->transform().position().x, 0.1f); }},
      {"the body passes to the next collider when the first goes off",
       [](Rig& r) {
         // The box reaches 0.8 below the centre, deep into the ground, so the height shows which
         // collider carries the body: 0.25 for the sphere, 0.8 for the box.
         auto& box = r.ball->add_component<BoxCollider>();
         box.size = {1.6f, 1.6f, 1.6f};
         r.step(50);
         EXPECT_NEAR(r.y(), 0.25f, 0.02f);  // still carried by the sphere, the box follows
         r.sphere().set_enabled(false);
       },
       [](Rig& r) { EXPECT_NEAR(r.y(), 0.8f, 0.02f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    // Proves the ball starts at rest at the expected height; a failure here ends the whole test,
    // later cases included.
    ASSERT_NEAR(rig.y(), 0.25f, 0.01f);
    c.change(rig);
    rig.step(50);
    c.check(rig);
  }
}

}  // namespace
}  // namespace recess
