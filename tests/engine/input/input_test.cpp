// The per-frame input snapshot and collider presses: a press that begins on an object calls
// its press hook, and the release calls the release hook on that same object.
#include "engine/input/input.h"

#include "engine/core/screen.h"

#include "engine/scene/camera.h"
#include "engine/scene/frame_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

#include <gmock/gmock.h>

#include <cmath>

namespace recess {
namespace {

using ::testing::ElementsAre;

// Stands in for physics: whatever object the test points at is under the pointer.
class Picker : public SceneSystem {
 public:
  explicit Picker(Scene&) {}
  GameObject* pick(const Ray&) override { return under.get(); }
  Ref<GameObject> under;
};

std::vector<std::string> presses;

class Pressable : public Component {
 public:
  void on_mouse_down() override { presses.push_back(game_object().name() + " down"); }
  void on_mouse_up() override { presses.push_back(game_object().name() + " up"); }
};

class Inputs : public testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    presses.clear();
    scene().create("Camera").add_component<Camera>();
  }
  static InputSnapshot down(Vec2 p) {
    InputSnapshot s;
    s.pointer_down = s.pointer_held = true;
    s.pointer = p;
    return s;
  }
  static InputSnapshot up(Vec2 p) {
    InputSnapshot s;
    s.pointer_up = true;
    s.pointer = p;
    return s;
  }
};

// Whatever a driver, a script or a bot hands over, game code sees a pointer a finger could be at:
// on the screen, moving at most the screen's size in a frame, never a coordinate that is no number.
TEST(InputBounds, ThePointerIsHeldToTheScreen) {
  Screen::set_size(1080, 1920);
  const struct {
    Vec2 pointer, delta;
    Vec2 held_pointer, held_delta;
  } cases[] = {
      {{540, 960}, {3, -4}, {540, 960}, {3, -4}},
      {{540, 3.4e38f}, {0, 3.4e38f}, {540, 1920}, {0, 1920}},
      {{-INFINITY, INFINITY}, {-INFINITY, -1e30f}, {0, 1920}, {-1080, -1920}},
      {{NAN, 5}, {NAN, NAN}, {0, 5}, {0, 0}},
  };
  for (const auto& c : cases) {
    InputSnapshot in;
    in.pointer = c.pointer;
    in.pointer_delta = c.delta;
    Input::set(in);
    EXPECT_EQ(Input::pointer_position(), c.held_pointer);
    EXPECT_EQ(Input::current().pointer_delta, c.held_delta);
  }
  Input::clear();
}

TEST_F(Inputs, ReleaseGoesToTheObjectThePressBeganOn) {
  GameObject& a = scene().create("A");
  a.add_component<Pressable>();
  GameObject& b = scene().create("B");
  b.add_component<Pressable>();
  Picker& picker = scene().system<Picker>();
  picker.under = a;
  step(1, down({10, 10}));
  picker.under = b;
  step(1, up({500, 500}));
  EXPECT_THAT(presses, ElementsAre("A down", "A up"));
  presses.clear();
  step(1, down({500, 500}));  // a press on nothing, released over A
  picker.under = a;
  step(1, up({10, 10}));
  EXPECT_THAT(presses, ElementsAre("B down", "B up"));
}

TEST_F(Inputs, ReleaseOnADestroyedOrDeactivatedObjectIsDropped) {
  GameObject& a = scene().create("A");
  a.add_component<Pressable>();
  Picker& picker = scene().system<Picker>();
  picker.under = a;
  step(1, down({1, 1}));
  a.set_active(false);
  step(1, up({1, 1}));
  EXPECT_THAT(presses, ElementsAre("A down"));
  a.set_active(true);
  step(1, down({1, 1}));
  scene().destroy(a);
  EXPECT_NO_THROW(step(1, up({1, 1})));
  EXPECT_THAT(presses, ElementsAre("A down", "A down"));
}

TEST_F(Inputs, SnapshotIsTheFramesAndMouseXIsATenthOfThePixels) {
  InputSnapshot s;
  s.pointer_held = true;
  s.pointer = {100, 200};
  s.pointer_delta = {-35, 12};
  s.press_key('r');
  step(1, s);
  EXPECT_TRUE(Input::pointer_held());
  EXPECT_FALSE(Input::pointer_down());
  EXPECT_FLOAT_EQ(Input::axis("Mouse X"), -3.5f);
  EXPECT_TRUE(Input::key_down('R'));
  EXPECT_TRUE(Input::key_down('r'));
  EXPECT_FALSE(Input::key_down('Q'));
  EXPECT_EQ(Input::pointer_position(), Vec2(100, 200));
  step(1);  // nothing carried over to the next frame
  EXPECT_FALSE(Input::key_down('R'));
  EXPECT_EQ(Input::axis("Mouse X"), 0);
}

}  // namespace
}  // namespace recess
