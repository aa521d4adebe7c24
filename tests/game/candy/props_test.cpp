// The revolver's cylinder steps, the revolver's turn, the bounce-in and the drag-to-turn prop.
#include "support/scene_fixture.h"

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "game/candy/needle_rotate.h"
#include "game/candy/revolver_controller.h"
#include "game/candy/sugar_change.h"

namespace candy_test {
namespace {

using namespace recess;

// Checks the moving props in small scenes built in code, without the candy rig. Each test loads a
// scene holding just the component under test, triggers it by a direct call or by simulated input,
// steps frames and compares local angles or positions. The revolver tests share a helper that
// loads a new scene on each call, so a test calls it once and keeps the reference.
class CandyProps : public test_support::SceneFixture {
 protected:
  game::RevolverController& revolver() {
    load({{"Props", [](Scene& s) {
             GameObject& rev = s.create("Revolver");
             GameObject& cyl = s.create("Cylinder", &rev);
             rev.add_component<game::RevolverController>().cylTr = Ref<GameObject>(&cyl);
           }}});
    return *scene().find("Revolver")->get_component<game::RevolverController>();
  }
  float cylinder_angle() {
    return scene().find_any("Cylinder")->transform().local_euler_angles().y;
  }
};

TEST_F(CandyProps, EachCylinderStepTurnsSixtyDegreesAndSixMakeAFullTurn) {
  auto& rev = revolver();
  // Seven steps go one past the full turn, which covers the wrap back to the start.
  for (int stepno = 1; stepno <= 7; ++stepno) {
    rev.RotateCyl();
    ASSERT_TRUE(rev.rotatingCyl);
    // Half a second at 100 degrees per second is about 50 of the 60 degrees, so the step is still
    // running at the next call.
    step(30);
    rev.RotateCyl();  // a call during the step only carries it on
    int frames = 0;
    while (rev.rotatingCyl && frames < 200) {
      step();
      ++frames;
    }
    ASSERT_FALSE(rev.rotatingCyl) << "step " << stepno << " never ended";
    const float expected = static_cast<float>((stepno * 60) % 360);
    // Comparing by angular difference lets 359.98 count as close to 0 after the sixth step.
    EXPECT_NEAR(std::abs(delta_angle(cylinder_angle(), expected)), 0, 0.05f) << "step " << stepno;
    // The end angle already holds the next step's target: 120 after the first step, 360 after the
    // fifth and 60 again after the sixth.
    EXPECT_EQ(rev.endAngle, static_cast<float>((stepno % 6) * 60 + 60)) << "step " << stepno;
    // 60 degrees at 100 per second take 0.6 s, or 36 frames, counting the 30 run before the loop.
    EXPECT_NEAR(frames + 30, 36, 2) << "100 degrees per second";
  }
}

TEST_F(CandyProps, TheRevolverTurnsOnlyWhileFlippedOn) {
  auto& rev = revolver();
  rev.revRotSpeed = 90;
  step();  // the first frame has no length
  rev.FlipRevState();
  run_seconds(0.5);
  EXPECT_NEAR(rev.transform().local_euler_angles().y, 45, 0.1f);
  rev.FlipRevState();
  run_seconds(0.5);
  EXPECT_NEAR(rev.transform().local_euler_angles().y, 45, 0.1f);
}

TEST_F(CandyProps, SugarChangeBouncesItsFirstChildToTheFirstTargetOnly) {
  load({{"Props", [](Scene& s) {
           GameObject& tin = s.create("Tin");
           s.create("Candy", &tin).transform().set_local_position({0, 1, 0});
           s.create("Other", &tin);
           // The second target lies far from the first, so using it by mistake, or moving the
           // other child, would show in the final positions.
           tin.add_component<game::SugarChange>().MovePos = {{0, 0.1f, 0}, {5, 5, 5}};
         }}});
  GameObject& candy = *scene().find("Candy");
  step(1);
  run_seconds(0.5);
  EXPECT_GT(candy.transform().local_position().y, 0.1f);
  EXPECT_LT(candy.transform().local_position().y, 1.0f);
  // Now 1.1 s in, the bounce is over and the position must equal the target exactly.
  run_seconds(0.6);
  EXPECT_EQ(candy.transform().local_position(), Vec3(0, 0.1f, 0));
  EXPECT_EQ(scene().find("Other")->transform().local_position(), Vec3(0));
}

TEST_F(CandyProps, NeedleRotateTurnsOnlyWhileItsOwnPressIsDragged) {
  load({{"Props", [](Scene& s) {
           s.create("Knob").add_component<game::NeedleRotate>();
         }}});
  GameObject& knob = *scene().find("Knob");
  auto& turn = *knob.get_component<game::NeedleRotate>();
  InputSnapshot drag;
  // Held without a press on the knob, as when a finger slides in from elsewhere.
  drag.pointer_held = true;
  drag.pointer_delta = {4, 0};  // "Mouse X" 0.4: 2 degrees at the default rate
  step(1, drag);
  EXPECT_NEAR(knob.transform().local_euler_angles().y, 0, 1e-4) << "the press began elsewhere";
  turn.on_mouse_down();
  step(3, drag);
  // Three dragged frames at 2 degrees each; the frame before the press added nothing.
  EXPECT_NEAR(knob.transform().local_euler_angles().y, 6, 1e-3);
  turn.on_mouse_up();
  // The same drag goes on after the release, and the angle must stay at 6.
  step(3, drag);
  EXPECT_NEAR(knob.transform().local_euler_angles().y, 6, 1e-3);
}

}  // namespace
}  // namespace candy_test
