// The world's minimum substep count: a thin card slammed into the ground is pressed in far less
// when the world slices its steps finer, and a card at rest stays where it lies either way.
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

#include <algorithm>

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

}  // namespace
}  // namespace recess
