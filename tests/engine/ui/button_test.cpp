// UI buttons fire only when a press that began on them is released over them (or, for a quick
// tap, over the place they had at the press), and only once they can be seen.
#include "engine/ui/ui.h"

#include "engine/core/screen.h"
#include "engine/scene/frame_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

namespace recess {
namespace {

enum class At { A, B, Outside };

// One pointer gesture and the clicks it should cause. move_out_and_back adds a frame outside both
// buttons and one over the release point before the release.
struct Gesture {
  const char* name;
  At press, release;
  bool move_out_and_back;
  int a_clicks, b_clicks;
};

class ButtonField : public testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // At this size the canvas scale is 1, so the offsets and sizes below are also pixels, measured
    // from the screen's centre at (540, 960).
    Screen::set_size(1080, 1920);
    GameObject& canvas = scene().create("Canvas");
    canvas.add_component<Canvas>();
    a_ = &make_button(canvas, "A", {-300, 0});
    b_ = &make_button(canvas, "B", {300, 0});
  }

  Button& make_button(GameObject& canvas, const char* name, Vec2 offset) {
    GameObject& o = scene().create(name, &canvas);
    o.add_component<UIRect>().size = {200, 100};
    o.transform().set_local_position({offset.x, offset.y, 0});
    Button& b = o.add_component<Button>();
    // The first letter of the name picks the counter, so the names must stay "A" and "B". The
    // listener holds a pointer into the fixture, which outlives the scene's use of it.
    int* count = name[0] == 'A' ? &a_clicks_ : &b_clicks_;
    b.add_listener([count] { ++*count; });
    return b;
  }

  static Vec2 point(At at) {
    switch (at) {
      // A spans 140 to 340 across and 910 to 1010 up, so (330, 1000) is 10 pixels inside both
      // edges. B starts at 740, which leaves x = 540 in the gap.
      case At::A: return {540 - 300 + 90, 960 + 40};  // near A's corner, inside
      case At::B: return {540 + 300, 960};
      case At::Outside: return {540, 960};
    }
    return {};
  }

  // Each helper runs exactly one frame. Down and up are set only in the frame where they happen,
  // while held is also set in the frames between.
  void press(Vec2 p) {
    InputSnapshot s;
    s.pointer_down = s.pointer_held = true;
    s.pointer = p;
    step(1, s);
  }
  void hold(Vec2 p) {
    InputSnapshot s;
    s.pointer_held = true;
    s.pointer = p;
    step(1, s);
  }
  void release(Vec2 p) {
    InputSnapshot s;
    s.pointer_up = true;
    s.pointer = p;
    step(1, s);
  }

  Button* a_ = nullptr;
  Button* b_ = nullptr;
  int a_clicks_ = 0, b_clicks_ = 0;
};

class Buttons : public ButtonField, public ::testing::WithParamInterface<Gesture> {};

TEST_P(Buttons, ClickOnlyWhenReleasedOverThePressedButton) {
  const Gesture g = GetParam();
  press(point(g.press));
  if (g.move_out_and_back) {
    hold(point(At::Outside));
    hold(point(g.release));
  }
  release(point(g.release));
  EXPECT_EQ(a_clicks_, g.a_clicks);
  EXPECT_EQ(b_clicks_, g.b_clicks);
}

// FromBToA ends with the pointer held over A and released there, yet neither button clicks: B lost
// the release and A never had the press.
INSTANTIATE_TEST_SUITE_P(
    Table, Buttons,
    ::testing::Values(Gesture{"PressAndReleaseOnA", At::A, At::A, false, 1, 0},
                      Gesture{"LeaveAndComeBack", At::A, At::A, true, 1, 0},
                      Gesture{"ReleasedOutside", At::A, At::Outside, false, 0, 0},
                      Gesture{"PressedOutside", At::Outside, At::A, false, 0, 0},
                      Gesture{"FromAToB", At::A, At::B, false, 0, 0},
                      Gesture{"FromBToA", At::B, At::A, true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A TEST_F on this fixture has no parameter, so it must not call GetParam.
TEST_F(Buttons, ABareReleaseAfterAnEarlierClickDoesNotFireAgain) {
  press(point(At::A));
  release(point(At::A));
  // The first release must use up the press; if the button stayed remembered, this one would count
  // a second click.
  release(point(At::A));
  EXPECT_EQ(a_clicks_, 1);
}

// Each round presses a working button and disables it before the release, so the state at release
// is what decides. The state is restored only afterwards, which lets the next round start with a
// press that counts.
TEST_F(Buttons, NoClickWhenTheButtonGoesAwayOrStopsBeingInteractable) {
  press(point(At::A));
  a_->game_object().set_active(false);
  release(point(At::A));
  a_->game_object().set_active(true);
  press(point(At::A));
  a_->interactable = false;
  release(point(At::A));
  a_->interactable = true;
  press(point(At::B));
  // The button's own flag stays true here, so the group alone has to block the click.
  CanvasGroup& group = b_->game_object().add_component<CanvasGroup>();
  group.interactable = false;
  release(point(At::B));
  press(point(At::A));
  // From here on a_ points at a destroyed button and must not be used. The release has to cope
  // with a pressed button that no longer exists.
  scene().destroy(a_->game_object());
  EXPECT_NO_THROW(release(point(At::A)));
  EXPECT_EQ(a_clicks_, 0);
  EXPECT_EQ(b_clicks_, 0);
}

TEST_F(Buttons, AThrowingListenerIsLoggedAndTheOthersStillRun) {
  // Placed in front of the counting listener, so the count reaches 1 only if the loop goes on
  // after the exception.
  a_->on_click.insert(a_->on_click.begin(), [] { throw std::runtime_error("listener failed"); });
  press(point(At::A));
  release(point(At::A));
  EXPECT_EQ(a_clicks_, 1);
  EXPECT_EQ(count_logs_containing("Button.on_click on \"A\": listener failed"), 1);
}


// A press that found a button stays its own for a quick tap, though the button slid from under
// the finger before the release (a panel sliding in); a slow release over empty ground does not.
struct Slide {
  const char* name;
  double held_seconds;
  bool release_where_pressed;  // else far from both of the button's places
  int clicks;
};

class SlidingButton : public ButtonField, public ::testing::WithParamInterface<Slide> {};

TEST_P(SlidingButton, AQuickTapStaysWithTheButtonItFound) {
  const Slide c = GetParam();
  press(point(At::A));
  a_->game_object().transform().set_local_position({-300, -400, 0});  // slides down, off the finger
  const int frames = static_cast<int>(c.held_seconds * fps + 0.5);
  for (int i = 1; i < frames; ++i) hold(point(At::A));
  release(c.release_where_pressed ? point(At::A) : point(At::Outside));
  EXPECT_EQ(a_clicks_, c.clicks);
}

INSTANTIATE_TEST_SUITE_P(Table, SlidingButton,
                         ::testing::Values(Slide{"QuickTap", 0.15, true, 1}, Slide{"SlowRelease", 0.8, true, 0},
                                           Slide{"ReleasedAway", 0.15, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Controls take input only once a player can see them: from half opacity of their canvas groups.
class FadingButton : public ButtonField, public ::testing::WithParamInterface<float> {};

TEST_P(FadingButton, TakesTapsFromHalfOpacity) {
  GameObject& panel = *a_->game_object().parent();
  panel.add_component<CanvasGroup>().alpha = GetParam();
  press(point(At::A));
  release(point(At::A));
  EXPECT_EQ(a_clicks_, GetParam() >= ui::kVisibleAlpha ? 1 : 0) << "alpha " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Alphas, FadingButton, ::testing::Values(0.0f, 0.3f, 0.49f, 0.5f, 1.0f));

}  // namespace
}  // namespace recess
