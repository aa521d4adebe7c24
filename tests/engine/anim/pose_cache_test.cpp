// The animator skips sampling and writing a pose that cannot have changed; these cases check
// that a frame after a still stretch still shows every change.
#include "engine/anim/animator.h"
#include "engine/scene/frame_fixture.h"
#include "engine/scene/game_object.h"

#include <gtest/gtest.h>

#include <memory>

namespace recess {
namespace {

class PoseCacheTest : public testing::FrameTest {
 protected:
  // "Loco" blends a turning arm (0) with a lifted one (1) by "W", at the speed "Speed".
  void SetUp() override {
    FrameTest::SetUp();
    auto turn = make_clip("turn", 1, true, [](float t, Pose& p) { p.rotate("Arm", {0, 0, 90 * t}); });
    auto lift = make_clip("lift", 1, true, [](float, Pose& p) { p.move("Arm", {0, 1, 0}); });
    auto c = std::make_shared<AnimatorController>();
    c->add_float("W").add_float("Speed", 1).add_trigger("Lift");
    auto& loco = c->add_state("Loco");
    loco.blend_parameter = "W";
    loco.add_blend_child(0, turn).add_blend_child(1, lift).with_speed_parameter("Speed");
    c->add_state("Lifted", lift);
    c->add_transition("Loco", "Lifted").when("Lift").fade(0.5f);
    GameObject& o = scene().create("Figure");
    arm = &scene().create("Arm", &o);
    arm->transform().set_local_position({0.3f, 1, 0});
    animator = &o.add_component<Animator>();
    animator->set_controller(c);
  }
  float turn_z() const { return euler_angles(arm->transform().local_rotation()).z; }
  float lift_y() const { return arm->transform().local_position().y - 1; }

  GameObject* arm = nullptr;
  Animator* animator = nullptr;
};

TEST_F(PoseCacheTest, ChangesAfterAStillStretchShowUp) {
  step(15);
  EXPECT_NEAR(turn_z(), 22.5f, 0.01f);
  animator->set_float("Speed", 0);
  step(30);
  EXPECT_NEAR(turn_z(), 22.5f, 0.01f) << "time stands still, and so does the arm";

  // Moved by someone else while still: the animator puts the part back, as on any frame.
  arm->transform().set_local_rotation(Quat{1, 0, 0, 0});
  arm->transform().set_local_position({0, 0, 0});
  step();
  EXPECT_NEAR(turn_z(), 22.5f, 0.01f);
  EXPECT_EQ(arm->transform().local_position(), Vec3(0.3f, 1, 0));

  // The blend weight alone changes.
  animator->set_float("W", 0.5f);
  step();
  EXPECT_NEAR(turn_z(), 11.25f, 0.01f);
  EXPECT_NEAR(lift_y(), 0.5f, 1e-5f);

  // Time moves again.
  animator->set_float("W", 0);
  animator->set_float("Speed", 1);
  step(15);
  EXPECT_NEAR(turn_z(), 45, 0.01f);
  EXPECT_NEAR(lift_y(), 0, 1e-6f);
}

TEST_F(PoseCacheTest, AFadeFromAStillStateMovesTheArmAndSettles) {
  step(30);
  animator->set_float("Speed", 0);
  step(10);
  ASSERT_NEAR(turn_z(), 45, 0.01f);
  animator->set_trigger("Lift");
  step(15);
  EXPECT_TRUE(animator->in_transition());
  EXPECT_NEAR(lift_y(), 0.5f, 1e-4f) << "halfway through the fade";
  EXPECT_NEAR(turn_z(), 22.5f, 0.05f);
  step(15);
  EXPECT_FALSE(animator->in_transition());
  EXPECT_NEAR(lift_y(), 1, 1e-5f);
  EXPECT_NEAR(turn_z(), 0, 0.01f);
  step(20);
  EXPECT_NEAR(lift_y(), 1, 1e-5f);
}

}  // namespace
}  // namespace recess
