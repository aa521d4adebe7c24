// The floating joystick lives in engine/ui; its tests sit with the other effects of the play
// field so that they build with the animation and path tests.
#include "engine/scene/frame_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/joystick.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

namespace recess {
namespace {

// Reads the joystick in its own per-frame hook, created before the joystick, as the runner is.
class Reader : public Component {
 public:
  Ref<Joystick> joystick;
  bool held = false;
  Vec2 axes{0, 0};
  void update() override {
    held = joystick->onDrag;
    axes = {joystick->horizontal(), joystick->vertical()};
  }
};

class JoystickTest : public testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    GameObject& canvas = scene().create("Canvas");
    canvas.add_component<Canvas>();
    reader = &scene().create("Runner").add_component<Reader>();
    // The lower half of the 1080 x 1920 screen; centre (540, 480).
    GameObject& area = scene().create("JoystickArea", &canvas);
    auto& rect = area.add_component<UIRect>();
    rect.size = {1080, 960};
    rect.anchor = {0.5f, 0.25f};
    base = &scene().create("Base", &area);
    handle = &scene().create("Handle", base);
    joystick = &area.add_component<Joystick>();
    joystick->radius = 150;
    joystick->base = base;
    joystick->handle = handle;
    reader->joystick = joystick;
  }

  static InputSnapshot down(Vec2 p) { return {true, true, false, p}; }
  static InputSnapshot held(Vec2 p) { return {false, true, false, p}; }
  static InputSnapshot up(Vec2 p) { return {false, false, true, p}; }

  Reader* reader = nullptr;
  Joystick* joystick = nullptr;
  GameObject* base = nullptr;
  GameObject* handle = nullptr;
};

TEST_F(JoystickTest, PressDragAndReleaseDriveAxesAndOnDrag) {
  step();
  EXPECT_FALSE(base->active_self()) << "the base shows only while held";
  step(1, down({300, 400}));
  EXPECT_TRUE(joystick->onDrag);
  EXPECT_TRUE(reader->held) << "read in the same frame the press began";
  EXPECT_EQ(joystick->direction(), Vec2(0, 0)) << "the base appears under the finger";
  EXPECT_TRUE(base->active_self());
  EXPECT_EQ(base->transform().local_position(), Vec3(-240, -80, 0));

  struct Move {
    Vec2 pointer;
    Vec2 axes;
  };
  const Move moves[] = {
      {{375, 400}, {0.5f, 0}},                    // half the radius to the right
      {{300, 250}, {0, -1}},                      // beyond the radius: clamped
      {{600, 700}, {0.70710677f, 0.70710677f}},  // diagonal beyond: length 1
      {{300, 400}, {0, 0}},                       // back at the centre, still held
  };
  for (const Move& m : moves) {
    step(1, held(m.pointer));
    EXPECT_NEAR(joystick->horizontal(), m.axes.x, 1e-5f) << m.pointer.x << "," << m.pointer.y;
    EXPECT_NEAR(joystick->vertical(), m.axes.y, 1e-5f) << m.pointer.x << "," << m.pointer.y;
    EXPECT_TRUE(joystick->onDrag);
  }
  step(1, held({375, 400}));
  EXPECT_EQ(handle->transform().local_position(), Vec3(75, 0, 0));

  step(1, up({375, 400}));
  EXPECT_FALSE(joystick->onDrag);
  EXPECT_FALSE(reader->held);
  EXPECT_EQ(reader->axes, Vec2(0, 0));
  EXPECT_FALSE(base->active_self());
  EXPECT_EQ(handle->transform().local_position(), Vec3(0, 0, 0));
}

TEST_F(JoystickTest, PressOutsideTheAreaOrWhileDisabledIsIgnored) {
  step(1, down({540, 1500}));
  step(1, held({600, 1500}));
  EXPECT_FALSE(joystick->onDrag);
  step(1, up({600, 1500}));

  // A press that began outside never takes the joystick, even when it slides into the area.
  step(1, down({540, 1500}));
  step(1, held({540, 400}));
  EXPECT_FALSE(joystick->onDrag);
  step(1, up({540, 400}));

  joystick->set_enabled(false);
  step(1, down({300, 400}));
  EXPECT_FALSE(joystick->onDrag);
  step(1, up({300, 400}));
}

TEST_F(JoystickTest, HidingItMidPressEndsThePress) {
  step(1, down({300, 400}));
  step(1, held({400, 400}));
  ASSERT_TRUE(joystick->onDrag);
  joystick->game_object().set_active(false);
  EXPECT_FALSE(joystick->onDrag);
  EXPECT_EQ(joystick->direction(), Vec2(0, 0));
  // Shown again while the same finger is still down: the old press does not come back.
  joystick->game_object().set_active(true);
  step(1, held({450, 400}));
  EXPECT_FALSE(joystick->onDrag);
}

// A finger held through a countdown: the joystick comes on under it and takes it from where it
// is, on its area or not; one that is half transparent takes nothing.
TEST_F(JoystickTest, AFingerAlreadyDownWhenItComesOnDrivesItFromThere) {
  joystick->set_enabled(false);
  step(1, down({540, 1500}));
  joystick->set_enabled(true);
  step(1, held({540, 1500}));
  ASSERT_TRUE(joystick->onDrag);
  EXPECT_EQ(joystick->direction(), Vec2(0, 0)) << "centred under the finger";
  step(1, held({540, 1650}));
  EXPECT_NEAR(joystick->vertical(), 1.0f, 1e-5f);
  step(1, up({540, 1650}));

  joystick->game_object().add_component<CanvasGroup>().alpha = 0.3f;
  step(1, down({300, 400}));
  EXPECT_FALSE(joystick->onDrag) << "a control a player cannot see took the press";
}

TEST_F(JoystickTest, TapInOneFrameEndsHeldFlagAtOnce) {
  step(1, InputSnapshot{true, false, true, {300, 400}});
  EXPECT_FALSE(joystick->onDrag);
  EXPECT_EQ(joystick->direction(), Vec2(0, 0));
}

}  // namespace
}  // namespace recess
