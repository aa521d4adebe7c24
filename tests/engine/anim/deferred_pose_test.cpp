// An animator with defer_poses takes each frame's pose but writes its parts only when the scene
// is settled or the pose is asked for. These cases play one controller on an eager figure and a
// deferred one, with drifts too small to show, blends, a fade and a controller swap, and check
// that whenever the deferred figure is settled its parts hold exactly the eager figure's values.
#include "engine/anim/animator.h"
#include "engine/scene/frame_fixture.h"
#include "engine/scene/game_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace recess {
namespace {

class DeferredPoseTest : public testing::FrameTest {
 protected:
  // "Loco" blends a swing (0) with a lift (1) by "W" at the speed "Speed"; "Lift" fades to
  // "Lifted".
  void SetUp() override {
    FrameTest::SetUp();
    auto swing = make_clip("swing", 0.6f, true, [](float t, Pose& p) {
      const float s = std::sin(2 * std::numbers::pi_v<float> * t);
      p.rotate("Arm", {-60 * s, 0, -6});
      p.move("Hips", {0, 0.05f * std::fabs(s), 0});
    });
    auto lift = make_clip("lift", 1, true, [](float t, Pose& p) {
      p.rotate("Arm", {0, 0, 90 * t});
      p.move("Arm", {0, 0.2f, 0});
    });
    auto c = std::make_shared<AnimatorController>();
    c->add_float("W").add_float("Speed", 1).add_trigger("Lift");
    auto& loco = c->add_state("Loco");
    loco.blend_parameter = "W";
    loco.add_blend_child(0, swing).add_blend_child(1, lift).with_speed_parameter("Speed");
    c->add_state("Lifted", lift);
    c->add_transition("Loco", "Lifted").when("Lift").fade(0.4f);
    controller = c;
    eager = build("Eager", false);
    deferred = build("Deferred", true);
  }

  struct Rig {
    Animator* animator = nullptr;
    GameObject* parts[2] = {};
  };
  Rig build(const char* name, bool defer) {
    GameObject& o = scene().create(name);
    Rig r;
    r.parts[0] = &scene().create("Hips", &o);
    r.parts[0]->transform().set_local_position({0, 0.9f, 0});
    r.parts[1] = &scene().create("Arm", r.parts[0]);
    r.parts[1]->transform().set_local_position({0.3f, 0.6f, 0});
    r.animator = &o.add_component<Animator>();
    r.animator->sample_poses = true;
    r.animator->defer_poses = defer;
    r.animator->set_controller(controller);
    return r;
  }
  template <class F>
  void both(F&& f) {
    f(*eager.animator);
    f(*deferred.animator);
  }
  void expect_same_pose(const char* when) {
    for (int i = 0; i < 2; ++i) {
      const Transform& a = eager.parts[i]->transform();
      const Transform& b = deferred.parts[i]->transform();
      EXPECT_EQ(a.local_position(), b.local_position()) << when << ", part " << i;
      EXPECT_EQ(a.local_rotation(), b.local_rotation()) << when << ", part " << i;
    }
  }

  ControllerPtr controller;
  Rig eager, deferred;
};

TEST_F(DeferredPoseTest, SettledWheneverReadItShowsExactlyTheEagerPose) {
  loop().set_drawn(false);
  const Vec3 rest = deferred.parts[1]->transform().local_position();
  step(10);
  EXPECT_EQ(deferred.parts[1]->transform().local_position(), rest) << "nothing written unread";
  deferred.animator->settle_pose();
  expect_same_pose("first settle");

  // Reads at uneven gaps, so that the keys posed in between differ from the ones settled: a
  // blend, a drift below what one frame shows, which must still add up, then a fade.
  const int gaps[] = {1, 3, 7, 2, 5, 1, 1, 11, 4};
  auto run = [&](const char* what) {
    for (const int g : gaps) {
      step(g);
      if (g % 2) {
        scene().settle();
      } else {
        deferred.animator->settle_pose();
      }
      expect_same_pose(what);
    }
  };
  both([](Animator& a) { a.set_float("W", 0.35f); });
  run("blend");
  both([](Animator& a) { a.set_float("Speed", 3e-3f); });
  run("drift");
  both([](Animator& a) {
    a.set_float("Speed", 1);
    a.set_trigger("Lift");
  });
  run("fade");
  // A new controller puts the parts back at rest at once, with nothing left pending.
  both([&](Animator& a) { a.set_controller(controller); });
  expect_same_pose("controller swapped");
  run("after the swap");
}

TEST_F(DeferredPoseTest, UnderADrawnLoopEveryFrameEndsWithItsPoseWritten) {
  both([](Animator& a) { a.set_float("W", 0.6f); });
  for (int i = 0; i < 40; ++i) {
    step();
    expect_same_pose("drawn frame");
    if (i == 20) both([](Animator& a) { a.set_trigger("Lift"); });
  }
}

}  // namespace
}  // namespace recess
