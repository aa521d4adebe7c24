// Interface layout on screens of every shape: the canvas scale, rectangles that stretch over
// their parent, panels that shrink to fit, and anchors on the screen's edges.
#include "engine/ui/ui.h"

#include "engine/core/screen.h"
#include "engine/scene/frame_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

namespace recess {
namespace {

// Each test runs once per screen shape: the fixture sets the screen size, creates a canvas, and
// the tests hang rectangles on it and compare their ui::screen_rect, in pixels, with the screen's
// edges. The scale column is the smaller of the two ratios between the screen and the 1080 by 1920
// reference, with the reference's sides swapped on landscape screens. So 1536 by 2048 gives
// min(1.42, 1.067) = 1.067, and 960 by 540 gives 0.5.
struct ScreenCase {
  int w, h;
  float scale;  // canvas scale: the reference, turned to the screen's orientation, fits
};

class Layout : public testing::FrameTest, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    Screen::set_size(GetParam().w, GetParam().h);
    canvas_ = &scene().create("Canvas");
    canvas_->add_component<Canvas>();
  }
  // The screen size is global and outlives the scene, so it is put back for tests that run later
  // in the same process.
  void TearDown() override {
    Screen::set_size(1080, 1920);
    FrameTest::TearDown();
  }
  GameObject& rect(GameObject& parent, Vec2 size, Vec2 anchor = {0.5f, 0.5f}, Vec2 pos = {0, 0}) {
    GameObject& o = scene().create("Rect", &parent);
    UIRect& r = o.add_component<UIRect>();
    r.size = size;
    r.anchor = anchor;
    o.transform().set_local_position({pos.x, pos.y, 0});
    return o;
  }
  Vec2 screen() const { return {static_cast<float>(GetParam().w), static_cast<float>(GetParam().h)}; }
  GameObject* canvas_ = nullptr;
};

TEST_P(Layout, CanvasScaleFitsTheReferenceTurnedToTheScreen) {
  EXPECT_NEAR(Canvas::scale_factor(), GetParam().scale, 1e-4f);
}

TEST_P(Layout, AStretchedShadeCoversTheWholeScreen) {
  GameObject& shade = rect(*canvas_, {1080, 1920});
  // At scale 1 on a 1080 by 2400 screen the plain size would leave 480 pixels of height bare; only
  // stretching covers them.
  shade.get_component<UIRect>()->stretch = true;
  const auto r = ui::screen_rect(shade);
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->center.x, screen().x / 2, 0.01f);
  EXPECT_NEAR(r->center.y, screen().y / 2, 0.01f);
  EXPECT_NEAR(r->size.x, screen().x, 0.01f);
  EXPECT_NEAR(r->size.y, screen().y, 0.01f);
}

TEST_P(Layout, AFittedPortraitPanelStaysWholeAndItsChildrenShrinkWithIt) {
  GameObject& panel = rect(*canvas_, {1080, 1920});
  panel.get_component<UIRect>()->fit = true;
  // The child's top edge lies at 900 + 50 = 950, just inside the panel's half height of 960, so a
  // child that failed to shrink with the panel would stick out on landscape screens.
  GameObject& top = rect(panel, {200, 100}, {0.5f, 0.5f}, {0, 900});
  const auto p = ui::screen_rect(panel), t = ui::screen_rect(top);
  ASSERT_TRUE(p && t);
  EXPECT_LE(p->size.x, screen().x + 0.01f);
  EXPECT_LE(p->size.y, screen().y + 0.01f);
  // A child at the panel's top edge stays inside the screen, at the panel's scale.
  EXPECT_LE(t->center.y + t->size.y / 2, screen().y + 0.01f);
  EXPECT_NEAR(t->size.x / p->size.x, 200.0f / 1080.0f, 1e-4f);
}

TEST_P(Layout, AnchoredCornersSitOnTheScreensEdges) {
  // The offset is half the size, so the outer edges meet the corner at any scale: at 0.5 on a 540
  // wide screen the centre is at 540 - 25 and the half width is 25.
  GameObject& corner = rect(*canvas_, {100, 100}, {1, 1}, {-50, -50});
  const auto r = ui::screen_rect(corner);
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->center.x + r->size.x / 2, screen().x, 0.01f);
  EXPECT_NEAR(r->center.y + r->size.y / 2, screen().y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Layout,
                         ::testing::Values(ScreenCase{540, 960, 0.5f}, ScreenCase{1080, 1920, 1},
                                           ScreenCase{960, 540, 0.5f},
                                           ScreenCase{1536, 2048, 2048.0f / 1920.0f},
                                           ScreenCase{1080, 2400, 1}));

}  // namespace
}  // namespace recess
