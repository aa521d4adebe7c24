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

// Clip times and blend weights that move too little to show are not posed; these cases check
// that such small moves still add up, and that the exact ends are always reached.
namespace recess {
namespace {

TEST_F(PoseCacheTest, ATurnHeldForAStretchThenChangedShowsEachChange) {
  // The turn of each sample is kept from frame to frame while its angles stand.
  auto hold = make_clip("hold", 1, true, [](float t, Pose& p) {
    p.rotate("Arm", {0, 0, t < 0.5f ? 30.0f : 60.0f});
    if (t >= 0.75f) p.rotate("Arm", {0, 0, -60});
  });
  auto c = std::make_shared<AnimatorController>();
  c->add_state("Hold", hold);
  animator->set_controller(c);
  step(10);
  EXPECT_NEAR(turn_z(), 30, 1e-3f);
  step(25);
  EXPECT_NEAR(turn_z(), 60, 1e-3f);
  step(15);
  EXPECT_TRUE(turn_z() < 1e-3f || turn_z() > 360 - 1e-3f) << "back at rest, not " << turn_z();
  step(20);
  EXPECT_NEAR(turn_z(), 30, 1e-3f) << "the next loop turns it again";
}

TEST_F(PoseCacheTest, ASlowDriftAddsUpAndIsPosed) {
  step(15);
  ASSERT_NEAR(turn_z(), 22.5f, 0.01f);
  // 1.2e-3 x 1/60 s: 2e-5 of the clip a frame, less than shows in any one frame.
  animator->set_float("Speed", 1.2e-3f);
  step(300);
  const float expected = 90 * static_cast<float>(animator->normalized_time());
  EXPECT_NEAR(expected, 22.5f + 0.54f, 1e-3f);
  EXPECT_NEAR(turn_z(), expected, 0.01f) << "the arm follows a slow clip, if late by a hair";
}

TEST_F(PoseCacheTest, ABlendWeightGoingToZeroLeavesTheOtherClipExactly) {
  animator->set_float("Speed", 0);
  animator->set_float("W", 5e-5f);
  step();
  EXPECT_GT(lift_y(), 0);
  animator->set_float("W", 0);
  step();
  EXPECT_EQ(lift_y(), 0) << "a pure clip is an exact state";
}

TEST_F(PoseCacheTest, AClipCreepingToItsEndEndsThereExactly) {
  auto raise = make_clip("raise", 1, false, [](float t, Pose& p) { p.rotate("Arm", {0, 0, 90 * t}); });
  auto c = std::make_shared<AnimatorController>();
  c->add_float("Speed", 1);
  c->add_state("Raise", raise).with_speed_parameter("Speed");
  animator->set_controller(c);
  animator->play("Raise", 0.9999f);
  animator->set_float("Speed", 1.2e-3f);
  step();
  ASSERT_LT(turn_z(), 89.995f);
  step(10);
  EXPECT_EQ(animator->normalized_time(), 1.0f);
  EXPECT_NEAR(turn_z(), 90, 1e-3f) << "the end pose is written, not the one just before it";
}

}  // namespace
}  // namespace recess
