// The physics world with real Bullet underneath: resting, tunnelling, trigger and collision
// events and their safety, run-time switches, ray casts, the character mover, determinism.
#include "engine/core/log.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"

#include "support/frame_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace recess {
namespace {

// Records every event the object receives, as "enter:Other", "exit:Other", "hit:Other": in its
// own log, or in `outside` when set, which outlives the recorder if its object is destroyed.
struct Recorder : Component {
  std::vector<std::string> log;
  std::vector<std::string>* outside = nullptr;
  // Both hooks run after the event has been noted, so a handler that destroys the other object
  // still leaves its own line in the log.
  std::function<void(Collider&)> on_enter;
  std::function<void(const Collision&)> on_hit;
  // The line is taken by value and moved into whichever log is in use. With outside set, nothing
  // is written to the recorder's own log.
  void note(std::string line) { (outside ? *outside : log).push_back(std::move(line)); }
  void on_trigger_enter(Collider& c) override {
    note("enter:" + c.game_object().name());
    if (on_enter) on_enter(c);
  }
  void on_trigger_exit(Collider& c) override { note("exit:" + c.game_object().name()); }
  void on_collision_enter(const Collision& c) override {
    note("hit:" + c.game_object->name());
    if (on_hit) on_hit(c);
  }
};

// Combines the gtest fixture with the shared physics frames, which supply the scene and the step()
// used below. The helpers build everything in that one scene; a test that needs a fresh world for
// every case makes a local Scene and steps its PhysicsWorld directly.
struct PhysicsTest : ::testing::Test, test_support::PhysicsFrames {
  PhysicsTest() : PhysicsFrames("Test") {}


  // Adds no Rigidbody, so the result is static unless the caller gives it one. The position is the
  // centre and the size is the full extent: a box at z = 5 with size 1 has its near face at z =
  // 4.5.
  GameObject& box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false) {
    GameObject& o = scene.create(name);
    o.transform().set_position(pos);
    auto& c = o.add_component<BoxCollider>();
    c.size = size;
    c.is_trigger = trigger;
    return o;
  }

  // The centre lies half the thickness below zero, so the top face is at y = 0 and a ball at rest
  // has its centre at exactly its radius.
  GameObject& ground() { return box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }

  // The body is dynamic and falls by default; tests that need a straight flight turn gravity off
  // themselves.
  GameObject& ball(const std::string& name, Vec3 pos, float radius = 0.25f) {
    GameObject& o = scene.create(name);
    o.transform().set_position(pos);
    o.add_component<SphereCollider>().radius = radius;
    o.add_component<Rigidbody>();
    return o;
  }
};

TEST_F(PhysicsTest, SphereDroppedOnGroundComesToRest) {
  // The plane mesh stays at the origin while the box is lowered by half its height, so both
  // grounds have their surface at y = 0 and share the same expected rest height.
  for (bool mesh_ground : {false, true}) {
    Scene s{"Drop", 0};
    GameObject& g = s.create("Ground");
    if (mesh_ground) {
      g.add_component<MeshCollider>().mesh = Primitive::Plane;
    } else {
      g.transform().set_position({0, -0.5f, 0});
      g.add_component<BoxCollider>().size = {20, 1, 20};
    }
    GameObject& b = s.create("Ball");
    b.transform().set_position({0, 3, 0});
    b.add_component<SphereCollider>().radius = 0.25f;
    auto& rb = b.add_component<Rigidbody>();
    // 250 steps of 0.02 s are 5 s of play, enough to fall 2.75 m and settle.
    for (int i = 0; i < 250; ++i) s.system<PhysicsWorld>().fixed_step(0.02f);
    SCOPED_TRACE(mesh_ground ? "plane mesh" : "box");
    EXPECT_NEAR(b.transform().position().y, 0.25f, 0.02f);
    EXPECT_LT(glm::length(rb.velocity()), 0.05f);
  }
}

// A throw past what a float holds (a force or a speed of infinity) must not leave a body
// that is not a number: it is put back where it was, at rest, with one line, and then plays on.
TEST_F(PhysicsTest, ABodyThrownBeyondWhatCanBeComputedIsPutBackAtRest) {
  std::vector<std::string> logs;
  log::set_stderr(false);
  const int sink = log::add_sink([&](log::Level, std::string_view t) { logs.emplace_back(t); });
  const struct {
    const char* what;
    std::function<void(Rigidbody&)> throw_it;
  } cases[] = {
      // A swipe of 3.4e38 px times the throw's strength.
      {"a force past a float", [](Rigidbody& rb) { rb.add_force(Vec3(3.4e38f, 0, 3.4e38f) * 40.0f, ForceMode::Force); }},
      {"an infinite speed", [](Rigidbody& rb) { rb.set_velocity({INFINITY, 0, 0}); }},
      {"a speed that is no number", [](Rigidbody& rb) { rb.set_velocity({0, NAN, 0}); }},
  };
  // Numbers the marbles, giving each its own name and its own place at x = 0, 3 and 6, so that one
  // left over from an earlier case cannot touch the next.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    logs.clear();
    // All cases share the fixture's scene, so the ground is made once, in the first pass.
    if (n == 0) ground();
    GameObject& b = ball("Marble" + std::to_string(n), {3.0f * static_cast<float>(n), 0.25f, 0});
    ++n;
    // Lets the marble settle first, so that the pose taken next is a resting one and any later
    // shift comes from the throw.
    step(5);
    const Vec3 before = b.transform().position();
    auto& rb = *b.get_component<Rigidbody>();
    c.throw_it(rb);
    step(1);
    const Vec3 at = b.transform().position();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    EXPECT_LT(glm::length(at - before), 0.05f);
    // Compared exactly: the speed has to be reset to zero, not merely damped to something small.
    EXPECT_EQ(rb.velocity(), Vec3(0));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("put back where it was, at rest"), std::string::npos) << logs[0];
    // An ordinary push after the recovery shows that the body is still simulated and was not
    // frozen or removed: within five steps it must have risen by more than 0.1.
    rb.add_force({0, 50, 0}, ForceMode::Impulse);
    step(5);
    EXPECT_GT(b.transform().position().y, before.y + 0.1f) << "it plays on";
  }
  log::remove_sink(sink);
  log::set_stderr(true);
}

TEST_F(PhysicsTest, ThinCardRestsOnTheGroundWithoutSinking) {
  ground();
  GameObject& card = scene.create("Card");
  card.transform().set_position({0, 1, 0});
  card.add_component<BoxCollider>().size = {0.1f, 0.002f, 0.1f};
  card.add_component<Rigidbody>().mass = 0.01f;
  step(150);
  // The card is 0.002 thick, so its centre should rest at 0.001. The tolerance lets it sink by no
  // more than about its own thickness.
  EXPECT_NEAR(card.transform().position().y, 0.001f, 0.003f);
}

TEST_F(PhysicsTest, SmallFastSphereDoesNotTunnelThroughThinWall) {
  box("Wall", {2, 0, 0}, {0.02f, 4, 4});
  GameObject& b = ball("Marble", {0, 0, 0}, 0.02f);
  auto& rb = *b.get_component<Rigidbody>();
  rb.use_gravity = false;
  rb.set_velocity({80, 0, 0});  // 1.6 m per step, 80 times its size
  // Looking at the end positions alone would find the ball at x = 1.6 and then at 3.2, on either
  // side of a wall that spans 1.99 to 2.01. The motion between steps has to be tested for the ball
  // to be stopped.
  step(50);
  EXPECT_LT(b.transform().position().x, 2.0f);
}

TEST_F(PhysicsTest, BodyThroughTriggerGetsOneEnterAndOneLeaveOnBothSides) {
  GameObject& t = box("Gate", {0, 0, 0}, {1, 1, 1}, true);
  auto& gate_log = t.add_component<Recorder>();
  GameObject& b = ball("Ball", {-3, 0, 0});
  auto& ball_log = b.add_component<Recorder>();
  b.get_component<Rigidbody>()->use_gravity = false;
  b.get_component<Rigidbody>()->set_velocity({5, 0, 0});
  // At 5 m/s the ball covers 0.1 m per step and overlaps the gate from x = -0.75 to 0.75, about 15
  // steps. A single enter in the log therefore shows that staying inside is not reported again.
  step(100);
  EXPECT_EQ(gate_log.log, (std::vector<std::string>{"enter:Ball", "exit:Ball"}));
  EXPECT_EQ(ball_log.log, (std::vector<std::string>{"enter:Gate", "exit:Gate"}));
  EXPECT_GT(b.transform().position().x, 3.0f);  // a trigger does not block
}

// Neither object has a Rigidbody. The post starts in the middle of the gate and the gate is then
// moved off it, so both the overlap and its end have to stay silent.
TEST_F(PhysicsTest, StaticPairsGetNoTriggerEventsEvenWhenMovedByCode) {
  GameObject& t = box("Gate", {0, 0, 0}, {1, 1, 1}, true);
  auto& log = t.add_component<Recorder>();
  box("Post", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  step(3);
  t.transform().set_position({5, 0, 0});
  step(3);
  EXPECT_TRUE(log.log.empty());
}

TEST_F(PhysicsTest, TriggerFollowsTurningParentAndMeetsKinematicBody) {
  // A gaze volume on a turning head: only its world pose changes, never its own transform.
  GameObject& head = scene.create("Head");
  GameObject& gaze = scene.create("Gaze", &head);
  // With the head at the origin, the volume sits at z = 5. Turning the head by 180 degrees about y
  // swings it to z = -5, where the runner stands.
  gaze.transform().set_local_position({0, 0, 5});
  gaze.add_component<BoxCollider>().is_trigger = true;
  auto& log = gaze.add_component<Recorder>();
  GameObject& runner = box("Runner", {0, 0, -5}, {0.5f, 0.5f, 0.5f});
  // The kinematic body is what makes the pair count; two plain static colliders would give no
  // trigger events.
  runner.add_component<Rigidbody>().is_kinematic = true;
  step(2);
  EXPECT_TRUE(log.log.empty());
  head.transform().set_euler_angles({0, 180, 0});
  step(2);
  EXPECT_EQ(log.log, (std::vector<std::string>{"enter:Runner"}));
  head.transform().set_euler_angles({0, 0, 0});
  step(2);
  EXPECT_EQ(log.log, (std::vector<std::string>{"enter:Runner", "exit:Runner"}));
}

TEST_F(PhysicsTest, EndingAnOverlapByCodeSendsNoLeave) {
  enum Way { DisableCollider, DeactivateObject, DestroyObject };
  // Each way of ending the overlap gets its own scene, so neither objects nor logs carry over.
  for (Way way : {DisableCollider, DeactivateObject, DestroyObject}) {
    Scene s{"Ways", 0};
    GameObject& t = s.create("Gate");
    t.add_component<BoxCollider>().is_trigger = true;
    auto& log = t.add_component<Recorder>();
    GameObject& b = s.create("Ball");
    b.add_component<SphereCollider>().radius = 0.2f;
    // Both objects sit at the origin and gravity is off, so the overlap lasts until code ends it.
    b.add_component<Rigidbody>().use_gravity = false;
    // The fixture's step() would drive the fixture's scene, so this local scene is stepped by
    // hand.
    auto run = [&](int n) {
      for (int i = 0; i < n; ++i) s.system<PhysicsWorld>().fixed_step(0.02f);
    };
    run(2);
    ASSERT_EQ(log.log, (std::vector<std::string>{"enter:Ball"}));
    if (way == DisableCollider) b.get_component<SphereCollider>()->set_enabled(false);
    if (way == DeactivateObject) b.set_active(false);
    if (way == DestroyObject) s.destroy(b);
    run(3);
    SCOPED_TRACE(way);
    // The log must be unchanged: an exit is sent when the shapes part, not when one of them is
    // taken out of the world.
    EXPECT_EQ(log.log, (std::vector<std::string>{"enter:Ball"}));
    // The ball no longer exists here, so its reference must not be used by the lines below.
    if (way == DestroyObject) continue;
    // Back on inside the volume: a fresh overlap.
    if (way == DisableCollider) b.get_component<SphereCollider>()->set_enabled(true);
    if (way == DeactivateObject) b.set_active(true);
    run(2);
    EXPECT_EQ(log.log, (std::vector<std::string>{"enter:Ball", "enter:Ball"}));
  }
}

TEST_F(PhysicsTest, TriggerTurnedSolidAtRunTimeStopsBodies) {
  GameObject& floor = box("Floor", {0, -0.5f, 0}, {10, 1, 10}, true);
  GameObject& first = ball("First", {0, 1, 0});
  step(50);
  EXPECT_LT(first.transform().position().y, -1.0f);  // fell through the trigger
  // Switched on the live collider, without making the floor anew. The first ball is destroyed as
  // well, so the second is the one body left to land.
  floor.get_component<BoxCollider>()->is_trigger = false;
  scene.destroy(first);
  GameObject& second = ball("Second", {0, 1, 0});
  auto& log = floor.add_component<Recorder>();
  step(80);
  EXPECT_NEAR(second.transform().position().y, 0.25f, 0.02f);
  // One hit although the ball goes on lying there for the rest of the 80 steps: the event marks
  // the start of a contact, not every step of it.
  EXPECT_EQ(log.log, (std::vector<std::string>{"hit:Second"}));
}

TEST_F(PhysicsTest, CollisionEnterReachesBothObjectsOnceWithTheOther) {
  GameObject& g = ground();
  auto& ground_log = g.add_component<Recorder>();
  GameObject& b = ball("Ball", {0, 1, 0});
  auto& ball_log = b.add_component<Recorder>();
  Collision seen;
  // The collision arrives by reference during dispatch, so it is copied for the checks that follow
  // the steps.
  ball_log.on_hit = [&](const Collision& c) { seen = c; };
  step(100);
  EXPECT_EQ(ground_log.log, (std::vector<std::string>{"hit:Ball"}));
  EXPECT_EQ(ball_log.log, (std::vector<std::string>{"hit:Ground"}));
  EXPECT_EQ(seen.game_object.get(), &g);
  ASSERT_FALSE(seen.contacts.empty());
  EXPECT_GT(seen.contacts[0].normal.y, 0.9f);  // from the ground towards the ball
  // Negative y means the ball's own velocity relative to the ground, as it was on arrival; after
  // the contact is resolved it would be close to zero.
  EXPECT_LT(seen.relative_velocity.y, -1.0f);
}

TEST_F(PhysicsTest, HandlersMayDestroyEitherObjectDuringDispatch) {
  // Two balls enter the same gate in the same step and the gate destroys whatever enters:
  // nothing further may reach a destroyed object, neither its own handlers nor the gate's.
  GameObject& gate = box("Gate", {0, 0, 0}, {2, 2, 2}, true);
  auto& gate_log = gate.add_component<Recorder>();
  // A second recorder on the same gate, added after the first, so its turn comes once the first
  // has already destroyed the ball.
  auto& second_gate_log = gate.add_component<Recorder>();
  gate_log.on_enter = [&](Collider& other) { scene.destroy(other.game_object()); };
  GameObject& a = ball("A", {0, 0, 0});
  GameObject& b = ball("B", {0.5f, 0, 0});
  std::vector<std::string> b_heard;  // B and its recorder are gone after the step
  b.add_component<Recorder>().outside = &b_heard;
  for (GameObject* o : {&a, &b}) o->get_component<Rigidbody>()->use_gravity = false;
  step(1);
  // Destroying A in the middle of the dispatch must not lose the event of B, which entered in the
  // same step.
  EXPECT_EQ(gate_log.log, (std::vector<std::string>{"enter:A", "enter:B"}));
  EXPECT_TRUE(second_gate_log.log.empty());  // its turn came after the other was destroyed
  EXPECT_TRUE(b_heard.empty());
  step(3);
  // Still two lines: the destroyed balls send no late exit to the gate.
  EXPECT_EQ(gate_log.log.size(), 2u);

  // C was created first, so its handler runs first and the ground never hears of the contact.
  GameObject& c = ball("C", {10, 0.5f, 0});
  GameObject& g = ground();
  auto& c_log = c.add_component<Recorder>();
  // The handler destroys the other side of the contact while that side is still waiting to be
  // told.
  c_log.on_hit = [&](const Collision& hit) { scene.destroy(*hit.game_object); };
  std::vector<std::string> ground_heard;  // the ground goes with the contact
  g.add_component<Recorder>().outside = &ground_heard;
  // C starts with its lowest point 0.25 above the ground, so 0.6 s is ample for it to land.
  step(30);
  EXPECT_EQ(c_log.log, (std::vector<std::string>{"hit:Ground"}));
  EXPECT_TRUE(ground_heard.empty());
  EXPECT_FALSE(scene.find("Ground"));
}

TEST_F(PhysicsTest, RaycastsHonourMasksAndReportTheFirstHit) {
  box("Near", {0, 0, 5}, {1, 1, 1}).set_layer(0);
  box("Ignored", {0, 0, 3}, {1, 1, 1}).set_layer(kIgnoreRaycastLayer);
  box("Far", {0, 0, 10}, {1, 1, 1}).set_layer(3);
  box("Behind", {0, 0, -5}, {1, 1, 1});
  // A null name means that no hit is expected, and the distance is then not read.
  struct Case {
    std::uint32_t mask;
    float max_distance;
    const char* hit;
    float distance;
  };
  // The boxes are 1 deep, so every expected distance is the centre minus 0.5. The limit of 9 ends
  // just before the face of Far at 9.5, and no box here is put on layer 7.
  for (const Case& c : std::vector<Case>{{kDefaultRaycastLayers, kUnbounded, "Near", 4.5f},
                                         {kAllLayers, kUnbounded, "Ignored", 2.5f},
                                         {1u << 3, kUnbounded, "Far", 9.5f},
                                         {1u << 3, 9.0f, nullptr, 0},
                                         {1u << 7, kUnbounded, nullptr, 0}}) {
    SCOPED_TRACE(c.hit ? c.hit : "none");
    // The direction has length 2 on purpose: distances must come back in world units, 4.5 for
    // Near, and not as multiples of the direction vector.
    auto hit = physics::raycast(scene, {0, 0, 0}, {0, 0, 2}, c.max_distance, c.mask);
    ASSERT_EQ(hit.has_value(), c.hit != nullptr);
    if (!hit) continue;
    EXPECT_EQ(hit->game_object->name(), c.hit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  }
  // The hits come sorted by distance, nearest first, although Near was created before Ignored.
  // Behind lies on the other side of the origin and is left out.
  auto all = physics::raycast_all(scene, {0, 0, 0}, {0, 0, 1}, kUnbounded, kAllLayers);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].game_object->name(), "Ignored");
  EXPECT_EQ(all[2].game_object->name(), "Far");
  // Triggers are hit unless asked otherwise; the pointer pick uses the default layers.
  box("Veil", {0, 0, 1}, {1, 1, 0.1f}, true);
  EXPECT_EQ(physics::raycast(scene, {0, 0, 0}, {0, 0, 1})->game_object->name(), "Veil");
  EXPECT_EQ(physics::raycast(scene, {0, 0, 0}, {0, 0, 1}, kUnbounded, kDefaultRaycastLayers, false)
                ->game_object->name(),
            "Near");
  EXPECT_EQ(scene.system<PhysicsWorld>().pick({{0, 0, 0}, {0, 0, -1}})->name(), "Behind");
}

TEST_F(PhysicsTest, MoverWalkingIntoAWallSlidesAlongIt) {
  ground();
  box("Wall", {0, 1, 3}, {20, 2, 1});  // face at z = 2.5
  GameObject& m = scene.create("Runner");
  m.transform().set_position({0, 1.2f, 0});
  auto& mover = m.add_component<CharacterMover>();
  mover.radius = 0.3f;
  mover.height = 2.0f;
  MoverHit all = MoverHit::None;
  // No physics step runs here, as move() does its own sweep. The flags are gathered over all the
  // moves, since a single result describes one move.
  for (int i = 0; i < 60; ++i) all = all | mover.move({0.1f, -5, 0.1f});  // -5: kept on the ground
  const Vec3 p = m.transform().position();
  // The mover stops its radius plus the skin width short of the wall's face, keeping a small gap
  // instead of touching it.
  EXPECT_NEAR(p.z, 2.5f - 0.3f - mover.skin_width, 2e-3f);
  // 60 moves of 0.1 give 6, so being blocked in z takes nothing from x.
  EXPECT_NEAR(p.x, 6.0f, 1e-3f);  // the along-wall part is never lost
  // Half the height of 2 puts the centre 1 above the ground, plus the same gap below.
  EXPECT_NEAR(p.y, 1.0f + mover.skin_width, 2e-3f);
  EXPECT_TRUE(any(all, MoverHit::Sides));
  EXPECT_TRUE(mover.is_grounded());
}

TEST_F(PhysicsTest, MoverTakesPartInTriggersButNotInOtherMovers) {
  ground();
  GameObject& gate = box("Finish", {3, 1, 0}, {1, 2, 4}, true);
  auto& log = gate.add_component<Recorder>();
  GameObject& a = scene.create("A");
  a.transform().set_position({0, 1.01f, 0});
  auto& ma = a.add_component<CharacterMover>();
  GameObject& b = scene.create("B");
  b.transform().set_position({0.5f, 1.01f, 0});
  b.add_component<CharacterMover>();
  for (int i = 0; i < 60; ++i) {
    // The move changes the position and the step that follows looks for overlaps there. The gate
    // spans x = 2.5 to 3.5, so A walks in and out again on its way to 6, and passes B at 0.5.
    ma.move({0.1f, -1, 0});
    step();
  }
  EXPECT_EQ(log.log, (std::vector<std::string>{"enter:A", "exit:A"}));
  EXPECT_NEAR(a.transform().position().x, 6.0f, 1e-3f);  // walked through the other mover
}

// Movers stand still inside a step, so the world keeps their broadphase boxes by hand: a mover
// that walked or was put elsewhere is met where it stands now, by bodies and by rays.
TEST_F(PhysicsTest, BodiesAndRaysMeetAMoverWhereItStandsNow) {
  ground();
  GameObject& m = scene.create("Runner");
  m.transform().set_position({-6, 1.01f, 0});
  auto& mover = m.add_component<CharacterMover>();
  mover.radius = 0.3f;
  // Puts the mover into the world at x = -6 first, so that the checks below would miss it if its
  // old box were kept.
  step();
  mover.move({6, -0.5f, 0});  // walked to x = 0
  step();
  auto hit = physics::raycast(scene, {0, 1, -5}, {0, 0, 1});
  ASSERT_TRUE(hit) << "a ray meets the mover where it walked to";
  EXPECT_EQ(hit->game_object->name(), "Runner");
  GameObject& b = ball("Ball", {3, 0.25f, 0});
  b.get_component<Rigidbody>()->set_velocity({-4, 0, 0});
  // Tracks the closest approach, because the ball's final position would not show how near it came
  // before bouncing back.
  float nearest = 3;
  // With nothing in its way the ball would cover up to 4 m in this second and end near x = -1,
  // well past the mover.
  for (int i = 0; i < 50; ++i) {
    step();
    nearest = std::min(nearest, b.transform().position().x);
  }
  // The surfaces meet when the centres are 0.3 + 0.25 = 0.55 apart; 0.05 is allowed for
  // penetration.
  EXPECT_GT(nearest, 0.3f + 0.25f - 0.05f) << "the ball bounced off the mover, not through it";

  m.transform().set_position({3, 1.01f, 4});  // put elsewhere by code
  step();
  // At a height of 1 the ray passes over a ball lying on the ground, whose top is at 0.5.
  hit = physics::raycast(scene, {3, 1, 0}, {0, 0, 1});
  ASSERT_TRUE(hit) << "and where code put it";
  EXPECT_EQ(hit->game_object->name(), "Runner");
}

TEST_F(PhysicsTest, TeleportedBodyMovesWithItsTransform) {
  ground();
  GameObject& b = ball("Ball", {0, 0.25f, 0});
  step(10);
  b.transform().set_position({5, 2, 0});
  step(1);
  EXPECT_NEAR(b.transform().position().x, 5.0f, 1e-4f);
  // One step of falling costs a few millimetres, so anything above 1.9 shows that the body took
  // the new height and was not pulled back to the old one.
  EXPECT_GT(b.transform().position().y, 1.9f);
  GameObject& holder = scene.create("Holder");
  holder.transform().set_position({-4, 0, 0});
  b.transform().set_parent(&holder.transform(), false);  // keeps (5, y, 0) locally: x = 1
  step(1);
  EXPECT_NEAR(b.transform().position().x, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, TwoRunsWithTheSameInputsGiveBitIdenticalPoses) {
  // Builds the whole scene anew on every call, so the two runs share no state.
  auto run = [] {
    Scene s{"Replay", 0};
    GameObject& g = s.create("Ground");
    g.transform().set_position({0, -0.5f, 0});
    g.add_component<BoxCollider>().size = {20, 1, 20};
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 12; ++i) {
      GameObject& o = s.create("B");
      // The bodies start 0.6 apart in height and are shifted sideways in a cycle of 0, 0.1 and
      // 0.2. They fall onto each other off centre, which gives many contacts whose order could
      // affect the result.
      o.transform().set_position({0.1f * static_cast<float>(i % 3), 0.6f * static_cast<float>(i) + 0.5f, 0});
      if (i % 2) o.add_component<SphereCollider>().radius = 0.25f;
      else o.add_component<BoxCollider>().size = {0.4f, 0.4f, 0.4f};
      o.add_component<Rigidbody>().add_torque({0, 1, 0}, ForceMode::Impulse);
      bodies.push_back(&o);
    }
    for (int i = 0; i < 200; ++i) s.system<PhysicsWorld>().fixed_step(0.02f);
    std::vector<float> out;
    for (GameObject* o : bodies) {
      const Vec3 p = o->transform().position();
      const Quat q = o->transform().rotation();
      // Seven floats per body, position and then rotation, make 84 values for the twelve bodies.
      out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
  };
  const auto a = run(), b = run();
  ASSERT_EQ(a.size(), b.size());
  // Bytes are compared instead of values, so even a zero that differs in sign counts as a
  // difference.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float expected_vx;  // after one step, mass 2, no gravity
  };
  // A push of 1 on mass 2 for 0.02 s: Force gives 1 / 2 * 0.02 = 0.01, Acceleration ignores the
  // mass and gives 0.02, Impulse ignores the time and gives 0.5, and VelocityChange ignores both
  // and gives 1.
  for (const Case& c : std::vector<Case>{{ForceMode::Force, 0.01f},
                                         {ForceMode::Acceleration, 0.02f},
                                         {ForceMode::Impulse, 0.5f},
                                         {ForceMode::VelocityChange, 1.0f}}) {
    Scene s{"Forces", 0};
    GameObject& o = s.create("Body");
    o.add_component<SphereCollider>();
    auto& rb = o.add_component<Rigidbody>();
    // A mass other than 1 is needed to tell the modes apart: with mass 1, Force would equal
    // Acceleration and Impulse would equal VelocityChange.
    rb.mass = 2;
    rb.use_gravity = false;
    rb.add_force({1, 0, 0}, c.mode);
    s.system<PhysicsWorld>().fixed_step(0.02f);
    s.system<PhysicsWorld>().fixed_step(0.02f);  // the force lasted one step only
    EXPECT_NEAR(rb.velocity().x, c.expected_vx, 1e-5f) << static_cast<int>(c.mode);
  }
}

}  // namespace
}  // namespace recess
