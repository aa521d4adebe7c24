// Our trimmed world and contact solver against Bullet's own, on the same scene: marbles rolling,
// bumping, stacking and falling into a walled box, some damped, some small and fast enough to be
// swept, with rolling friction or without, and a thin card among them. The trims claim to leave
// every number as Bullet computes it, so every body's pose and velocity must match bit for bit
// after every step; an update of Bullet that changes its arithmetic shows up here first.
#include "engine/physics/world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace recess::physics_detail {
namespace {

struct Bodies {
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
};

struct Rig {
  btDefaultCollisionConfiguration config;
  btSphereBoxCollisionAlgorithm::CreateFunc sphere_box, box_sphere;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  Bodies parts;

  explicit Rig(bool ours) {
    box_sphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                           &sphere_box);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                           &box_sphere);
    if (ours) {
      solver = std::make_unique<ContactSolver>();
      world = std::make_unique<TrimmedWorld>(&dispatcher, &broadphase, solver.get(), &config);
    } else {
      solver = std::make_unique<btSequentialImpulseConstraintSolver>();
      world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, solver.get(),
                                                        &config);
    }
    world->setGravity({0, -9.81f, 0});
    world->setForceUpdateAllAabbs(false);
    build();
  }
  ~Rig() {
    for (auto& b : parts.bodies) world->removeRigidBody(b.get());
  }

  btRigidBody& add(std::unique_ptr<btCollisionShape> shape, float mass, btVector3 at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform.setIdentity();
    info.m_startWorldTransform.setOrigin(at);
    auto body = std::make_unique<btRigidBody>(info);
    body->setActivationState(DISABLE_DEACTIVATION);
    world->addRigidBody(body.get());
    parts.shapes.push_back(std::move(shape));
    parts.bodies.push_back(std::move(body));
    return *parts.bodies.back();
  }

  void build() {
    add(std::make_unique<btBoxShape>(btVector3(3, 0.5f, 3)), 0, {0, -0.5f, 0}).setFriction(0.6f);
    const btVector3 walls[] = {
        {3.25f, 0.5f, 0}, {-3.25f, 0.5f, 0}, {0, 0.5f, 3.25f}, {0, 0.5f, -3.25f}};
    for (int i = 0; i < 4; ++i) {
      const btVector3 half = i < 2 ? btVector3(0.25f, 1, 3.5f) : btVector3(3.5f, 1, 0.25f);
      add(std::make_unique<btBoxShape>(half), 0, walls[i]).setRestitution(0.3f);
    }
    for (int i = 0; i < 60; ++i) {
      const bool small = i % 6 == 0;
      const float r = small ? 0.05f : 0.2f;
      // Rows of marbles, every third one dropped onto the others.
      const btVector3 at(static_cast<float>(i % 10) * 0.5f - 2.25f,
                         r + (i % 3 == 0 ? 0.6f : 0.0f), static_cast<float>(i / 10) * 0.6f - 1.5f);
      btRigidBody& b = add(std::make_unique<btSphereShape>(r), small ? 0.02f : 0.1f, at);
      b.setFriction(0.5f);
      b.setRestitution(i % 4 == 0 ? 0.4f : 0.0f);
      b.setRollingFriction(i % 5 == 0 ? 0.0f : (i % 2 ? 0.002f : 0.01f));
      if (i % 7 == 0) b.setDamping(0.1f, 0.05f);
      else if (i % 7 == 1) b.setDamping(0.0f, 0.2f);
      if (small) {
        b.setCcdMotionThreshold(r);
        b.setCcdSweptSphereRadius(0.9f * r);
      }
      b.setLinearVelocity({static_cast<float>(i % 7) - 3.0f, 0, static_cast<float>(i % 5) - 2.0f});
      if (small) b.setLinearVelocity(b.getLinearVelocity() * 6);
    }
    btRigidBody& card = add(std::make_unique<btBoxShape>(btVector3(0.13f, 0.006f, 0.13f)), 0.05f,
                            {0.3f, 1.5f, 0.2f});
    card.setAngularVelocity({2, 0, 1});
  }

  void step() { world->stepSimulation(0.02f, 0, 0.02f); }
};

bool same_bits(const btRigidBody& a, const btRigidBody& b) {
  const btTransform& ta = a.getWorldTransform();
  const btTransform& tb = b.getWorldTransform();
  auto same = [](const btVector3& x, const btVector3& y) {
    return std::memcmp(&x, &y, 3 * sizeof(btScalar)) == 0;
  };
  return same(ta.getOrigin(), tb.getOrigin()) && same(ta.getBasis()[0], tb.getBasis()[0]) &&
         same(ta.getBasis()[1], tb.getBasis()[1]) && same(ta.getBasis()[2], tb.getBasis()[2]) &&
         same(a.getLinearVelocity(), b.getLinearVelocity()) &&
         same(a.getAngularVelocity(), b.getAngularVelocity());
}

float mean_speed(const Rig& rig) {
  float sum = 0;
  for (std::size_t i = 5; i + 1 < rig.parts.bodies.size(); ++i)
    sum += rig.parts.bodies[i]->getLinearVelocity().length();
  return sum / static_cast<float>(rig.parts.bodies.size() - 6);
}

TEST(SolverMatch, EveryBodyMatchesBulletsOwnSolverBitForBit) {
  Rig bullet(false), ours(true);
  const float start_speed = mean_speed(bullet);
  for (int s = 0; s < 400; ++s) {
    bullet.step();
    ours.step();
    for (std::size_t i = 0; i < bullet.parts.bodies.size(); ++i)
      ASSERT_TRUE(same_bits(*bullet.parts.bodies[i], *ours.parts.bodies[i]))
          << "body " << i << " differs after step " << s + 1;
  }
  // The scene did what it is for: the marbles rolled and slowed, the card came down.
  EXPECT_LT(mean_speed(bullet), 0.5f * start_speed);
  EXPECT_GT(mean_speed(bullet), 0.0f);
  EXPECT_LT(bullet.parts.bodies.back()->getWorldTransform().getOrigin().y(), 1.0f);
}

}  // namespace
}  // namespace recess::physics_detail
