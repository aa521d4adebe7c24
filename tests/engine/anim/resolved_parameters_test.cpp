// Animators play a controller's compiled form: parameters and states resolved to slots once per
// definition, and transitions skipped while nothing they read has been written since they last
// failed. These cases check that none of it goes stale.
#include "engine/anim/animator.h"
#include "engine/scene/frame_fixture.h"
#include "engine/scene/game_object.h"

#include <gtest/gtest.h>

#include <memory>

namespace recess {
namespace {

class ResolvedParametersTest : public testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    GameObject& o = scene().create("Figure");
    arm = &scene().create("Arm", &o);
    animator = &o.add_component<Animator>();
  }
  // "Loco" blends a resting arm (0) with a lifted one (1) by `blend`, at the speed `speed`;
  // the bool "Fall" and the int "Kind" == 2 lead from any state to "Down".
  static ControllerPtr controller(bool blend_first) {
    auto rest = make_clip("rest", 1, true, [](float, Pose& p) { p.move("Arm", {0, 0, 0}); });
    auto lift = make_clip("lift", 1, true, [](float, Pose& p) { p.move("Arm", {0, 1, 0}); });
    auto down = make_clip("down", 1, false, [](float, Pose& p) { p.move("Arm", {0, -1, 0}); });
    auto c = std::make_shared<AnimatorController>();
    if (blend_first) c->add_float("W", 0.25f).add_float("V", 0.75f);
    else c->add_float("V", 0.75f).add_float("W", 0.25f);
    c->add_float("Speed", 1).add_bool("Fall").add_int("Kind", 0);
    auto& loco = c->add_state("Loco");
    loco.blend_parameter = "W";
    loco.add_blend_child(0, rest).add_blend_child(1, lift).with_speed_parameter("Speed");
    c->add_state("Down", down);
    c->add_any_state_transition("Down").when("Fall").equals("Kind", 2);
    return c;
  }
  float lift_y() const { return arm->transform().local_position().y; }

  GameObject* arm = nullptr;
  Animator* animator = nullptr;
};

TEST_F(ResolvedParametersTest, ANewControllerWithOtherSlotsReadsItsOwnParameters) {
  animator->set_controller(controller(true));
  step();
  EXPECT_NEAR(lift_y(), 0.25f, 1e-5f);
  // "W" now sits in the slot "V" had: the blend must follow the name, not the old slot.
  animator->set_controller(controller(false));
  step();
  EXPECT_NEAR(lift_y(), 0.25f, 1e-5f);
  animator->set_float("W", 0.5f);
  step();
  EXPECT_NEAR(lift_y(), 0.5f, 1e-5f);
  const float t = animator->normalized_time();
  animator->set_float("Speed", 0);
  step(3);
  EXPECT_EQ(animator->normalized_time(), t) << "the speed parameter is read from its new slot";
}

TEST_F(ResolvedParametersTest, AParameterReferenceFollowsTheControllerItIsWrittenThrough) {
  ParameterRef w("W"), missing("Nope");
  animator->set_controller(controller(true));
  animator->set_float(w, 0.5f);
  step();
  EXPECT_NEAR(lift_y(), 0.5f, 1e-5f);
  // "W" moves to another slot: the reference must look it up again, not write "V".
  animator->set_controller(controller(false));
  animator->set_float(w, 0.6f);
  EXPECT_EQ(animator->get_float("W"), 0.6f);
  EXPECT_EQ(animator->get_float("V"), 0.75f) << "the slot \"W\" had before holds \"V\" now";
  step();
  EXPECT_NEAR(lift_y(), 0.6f, 1e-5f);
  // The same reference serves another animator of another controller, and warns as a name does.
  GameObject& other = scene().create("Other");
  Animator& second = other.add_component<Animator>();
  second.set_controller(controller(true));
  second.set_float(w, 0.1f);
  EXPECT_EQ(second.get_float("W"), 0.1f);
  EXPECT_EQ(animator->get_float(w), 0.6f);
  for (int i = 0; i < 3; ++i) animator->set_float(missing, 1);
  EXPECT_EQ(count_logs_containing("\"Nope\""), 1);
}

TEST_F(ResolvedParametersTest, AConditionWrittenAfterFailedTestsIsSeenInItsFrame) {
  animator->set_controller(controller(true));
  animator->set_bool("Fall", true);
  step();
  EXPECT_TRUE(animator->is_in_state("Loco")) << "Kind is not 2 yet";
  // Frames in which only parameters no transition reads are written.
  for (int i = 0; i < 10; ++i) {
    animator->set_float("W", 0.1f * static_cast<float>(i), 0.5f, 1.0f / 60);
    step();
  }
  EXPECT_TRUE(animator->is_in_state("Loco"));
  animator->set_integer("Kind", 2);
  step();
  EXPECT_TRUE(animator->is_in_state("Down"));
}

TEST_F(ResolvedParametersTest, AReplayedStateTestsItsTransitionsAgain) {
  animator->set_controller(controller(true));
  animator->set_bool("Fall", true);
  animator->set_integer("Kind", 2);
  step();
  ASSERT_TRUE(animator->is_in_state("Down"));
  // Back in "Loco" by hand, with the parameters unchanged: the transition holds again at once.
  animator->play("Loco");
  step();
  EXPECT_TRUE(animator->is_in_state("Down"));
}

TEST_F(ResolvedParametersTest, ADefinitionExtendedAfterAnAnimatorTookItReachesTheNextOne) {
  auto c = std::make_shared<AnimatorController>();
  c->add_state("Idle", make_clip("idle", 1, true, nullptr));
  animator->set_controller(c);
  step();
  // Built further through its own calls: the compiled form made for the first animator is
  // stale, and the next animator must see the new parameter, state and transition.
  c->add_bool("Lift");
  c->add_state("Lifted", make_clip("lifted", 1, true, [](float, Pose& p) { p.move("Arm", {0, 2, 0}); }));
  c->add_transition("Idle", "Lifted").when("Lift");
  GameObject& other = scene().create("Other");
  GameObject& other_arm = scene().create("Arm", &other);
  Animator& second = other.add_component<Animator>();
  second.set_controller(c);
  ASSERT_TRUE(second.has_parameter("Lift"));
  second.set_bool("Lift", true);
  step();
  EXPECT_TRUE(second.is_in_state("Lifted"));
  EXPECT_NEAR(other_arm.transform().local_position().y, 2, 1e-5f);
  second.play("Idle");
  step();
  EXPECT_TRUE(second.is_in_state("Lifted")) << "the transition holds again at once";
  // The first animator plays the definition as it stood when it took it, and stays whole.
  animator->play("Lifted");
  step();
  EXPECT_TRUE(animator->is_in_state("Idle"));
}

}  // namespace
}  // namespace recess
