// Framing: the camera position that shows a set of points inside the screen's margins.
#include "engine/scene/camera.h"

#include "engine/scene/frame_fixture.h"
#include "engine/scene/game_object.h"

#include <gtest/gtest.h>

#include <vector>

namespace recess {
namespace {

// The tests place a camera with framing_position and measure the result independently, by
// projecting the points back to pixels or by turning them into view space. The fit is checked from
// both sides, since a camera that is simply far away would also keep the points inside.
class Framing : public testing::FrameTest {};

TEST_F(Framing, EveryPointLandsInsideTheMarginsAndTheFitIsTight) {
  Camera& cam = scene().create("Camera").add_component<Camera>();
  const std::vector<Vec3> points{{-13, 0, 4}, {12, 2, 30}, {0, 0, -2}, {3, 1.8f, 10}};
  const FrameMargins m{0.1f, 0.05f, 0.08f, 0.3f};
  struct Case {
    Vec3 euler;
    Vec2 screen;
  };
  for (const Case& c : {Case{{26, 0, 0}, {540, 960}}, Case{{58, 0, 0}, {960, 540}},
                       Case{{28, 205, 0}, {1536, 2048}}, Case{{10, 5, 0}, {1080, 2400}}}) {
    const float aspect = c.screen.x / c.screen.y;
    const Quat r = euler(c.euler);
    cam.transform().set_rotation(r);
    cam.transform().set_position(
        framing_position(r, cam.vertical_fov(aspect), aspect, points, m, 1));
    float slack = 1e9f;
    for (const Vec3& p : points) {
      const auto s = cam.world_to_screen(p, c.screen);
      ASSERT_TRUE(s);
      // These are signed pixel distances inward from the margins, with y counted from the bottom
      // of the screen; a negative one means the point is outside.
      const float left = s->x - m.left * c.screen.x, right = (1 - m.right) * c.screen.x - s->x;
      const float bottom = s->y - m.bottom * c.screen.y, top = (1 - m.top) * c.screen.y - s->y;
      EXPECT_GE(std::min({left, right, bottom, top}), -0.5f) << c.euler.x << " " << c.euler.y;
      slack = std::min({slack, left, right, bottom, top});
    }
    // No farther than needed: some point touches a margin.
    EXPECT_LT(slack, 1.0f) << c.euler.x << " " << c.euler.y;
  }
}

TEST_F(Framing, ACloseGroupKeepsTheMinimumDistance) {
  const std::vector<Vec3> points{{0, 0, 0}, {0.1f, 0, 0}};
  const Quat r = euler({30, 0, 0});
  // The points are 0.1 apart and would fit from about 0.15 away, so the minimum of 6 decides the
  // distance.
  const Vec3 at = framing_position(r, 60, 0.5625f, points, {}, 6);
  const Vec3 in_view = glm::inverse(r) * (points[0] - at);
  EXPECT_GE(in_view.z, 6 - 1e-3f);
}

}  // namespace
}  // namespace recess
