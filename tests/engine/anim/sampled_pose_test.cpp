// Animators set to sample_poses read their clips from tables and blend turns by a fitted
// spherical blend; these cases play the same controller on an exact figure and a sampled one and
// check that the two stay within a hair of each other, and agree exactly where a clip ends.
#include "engine/anim/animator.h"
#include "engine/scene/frame_fixture.h"
#include "engine/scene/game_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace recess {
namespace {

// From the sine of the half turn, which, unlike the cosine, keeps its precision for tiny turns.
float turn_between(Quat a, Quat b) {
  const Quat d = glm::normalize(a) * glm::conjugate(glm::normalize(b));
  const float s = std::min(1.0f, glm::length(Vec3{d.x, d.y, d.z}));
  return 2 * std::asin(s) * 180 / std::numbers::pi_v<float>;
}

class SampledPoseTest : public testing::FrameTest {
 protected:
  // "Loco" blends a swinging clip with a waving one by "W"; "Reach" plays once, 0.7 s, and turns
  // about all three axes; "Tip" names the foot only in its second half.
  void SetUp() override {
    FrameTest::SetUp();
    auto swing = make_clip("swing", 0.6f, true, [](float t, Pose& p) {
      const float s = std::sin(2 * std::numbers::pi_v<float> * t);
      p.rotate("Arm", {-60 * s, 0, -6});
      p.rotate("Leg", {45 * s, 0, 0});
      p.move("Hips", {0, 0.05f * std::fabs(s), 0});
    });
    auto wave = make_clip("wave", 2, true, [](float t, Pose& p) {
      const float s = std::sin(2 * std::numbers::pi_v<float> * t);
      p.rotate("Arm", {10 * s, 170 * t, 80});
      p.move("Hips", {0.02f * s, 0, 0});
    });
    auto reach = make_clip("reach", 0.7f, false, [](float t, Pose& p) {
      p.rotate("Arm", {-120 * t * t, 30 * t, 50 * std::sin(3 * t)});
      p.move("Arm", {0, 0.1f * t, 0});
      if (t > 0.5f) p.rotate("Leg", {0, 0, 20 * (t - 0.5f)});
    });
    auto c = std::make_shared<AnimatorController>();
    c->add_float("W").add_trigger("Reach");
    auto& loco = c->add_state("Loco");
    loco.blend_parameter = "W";
    loco.add_blend_child(0, swing).add_blend_child(1, wave);
    c->add_state("Reach", reach);
    c->add_transition("Loco", "Reach").when("Reach").fade(0.25f);
    exact = build(c, "Exact", false);
    sampled = build(c, "Sampled", true);
  }

  struct Rig {
    Animator* animator = nullptr;
    GameObject* parts[3] = {};
  };
  Rig build(const ControllerPtr& c, const char* name, bool sample) {
    GameObject& o = scene().create(name);
    Rig r;
    r.parts[0] = &scene().create("Hips", &o);
    r.parts[0]->transform().set_local_position({0, 0.9f, 0});
    r.parts[1] = &scene().create("Arm", r.parts[0]);
    r.parts[1]->transform().set_local_position({0.3f, 0.6f, 0});
    r.parts[1]->transform().set_local_rotation(glm::angleAxis(0.4f, Vec3{0, 0, 1}));
    r.parts[2] = &scene().create("Leg", r.parts[0]);
    r.animator = &o.add_component<Animator>();
    r.animator->sample_poses = sample;
    r.animator->set_controller(c);
    return r;
  }
  void set_weight(float w) {
    exact.animator->set_float("W", w);
    sampled.animator->set_float("W", w);
  }
  // The largest gap between the figures' parts so far, in metres and degrees.
  void compare() {
    for (int i = 0; i < 3; ++i) {
      const Transform& a = exact.parts[i]->transform();
      const Transform& b = sampled.parts[i]->transform();
      worst_offset = std::max(worst_offset, glm::length(a.local_position() - b.local_position()));
      worst_turn = std::max(worst_turn, turn_between(a.local_rotation(), b.local_rotation()));
    }
  }

  Rig exact, sampled;
  float worst_offset = 0, worst_turn = 0;
};

TEST_F(SampledPoseTest, BlendsAndFadesStayWithinAHairOfTheExactPose) {
  for (const float w : {0.0f, 0.2f, 0.5f, 0.83f, 1.0f}) {
    set_weight(w);
    for (int i = 0; i < 50; ++i) {
      step();
      compare();
    }
  }
  set_weight(0.4f);
  exact.animator->set_trigger("Reach");
  sampled.animator->set_trigger("Reach");
  for (int i = 0; i < 20; ++i) {
    step();
    compare();
  }
  EXPECT_EQ(sampled.animator->current_state(), "Reach");
  // The bob |sin| has a kink, where a table's straight line between samples cuts the corner.
  EXPECT_LT(worst_offset, 1.5e-3f);
  // The fitted blend strays most between turns far apart, as the arm's two clips are here.
  EXPECT_LT(worst_turn, 0.05f);
  EXPECT_GT(worst_turn, 0.0f) << "the sampled figure must have been posed its own way";
}

TEST_F(SampledPoseTest, AClipPlayedToItsEndEndsOnItsExactPose) {
  exact.animator->play("Reach");
  sampled.animator->play("Reach");
  step(60);
  for (int i = 0; i < 3; ++i) {
    const Transform& a = exact.parts[i]->transform();
    const Transform& b = sampled.parts[i]->transform();
    EXPECT_EQ(a.local_position(), b.local_position()) << i;
    EXPECT_LT(turn_between(a.local_rotation(), b.local_rotation()), 1e-3f) << i;
  }
  // The foot is named from halfway on only: at the end it is turned, about z alone.
  EXPECT_NEAR(euler_angles(sampled.parts[2]->transform().local_rotation()).z, 10, 1e-3f);
}

}  // namespace
}  // namespace recess
