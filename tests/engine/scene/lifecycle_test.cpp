// The lifecycle a component sees: creation hook for every component of an active object
// (enabled or not), enable, start before the first per-frame hook, per-frame hooks in creation
// order, and deactivation or destruction disabling it and ending its routines.
#include "engine/scene/frame_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace recess {
namespace {

using ::testing::ElementsAre;

// Recorder appends "id:hook" to this shared list from each of its hooks, and the tests compare the
// list with an expected order after building, switching or destroying objects and stepping frames.
// On an active object awake and enable run within the call that causes them, as do disable and
// destroy, while start and update wait for a frame. The list outlives a single test, so the
// fixture empties it before each one.
std::vector<std::string> events;

class Recorder : public Component {
 public:
  explicit Recorder(std::string id) : id_(std::move(id)) {}
  void awake() override { note("awake"); }
  void on_enable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override {
    note("update");
    if (on_update) on_update();
  }
  void on_disable() override { note("disable"); }
  void on_destroy() override { note("destroy"); }
  std::function<void()> on_update;

 private:
  void note(const char* hook) { events.push_back(id_ + ":" + hook); }
  std::string id_;
};

class Lifecycle : public testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // This comes after the base SetUp and also drops what the previous test's scene recorded when
    // it was unloaded in TearDown, such as disable and destroy hooks.
    events.clear();
  }
};

TEST_F(Lifecycle, CreationHookRunsForDisabledComponentsToo) {
  GameObject& o = scene().create("Player");
  // Hooks are held back until end_build. Without the bracket, b would be enabled as soon as it was
  // added, before set_enabled(false) could take effect, and the list would hold b:enable and
  // b:disable.
  scene().begin_build();
  o.add_component<Recorder>("a");
  o.add_component<Recorder>("b").set_enabled(false);
  scene().end_build();
  EXPECT_THAT(events, ElementsAre("a:awake", "a:enable", "b:awake"));
  events.clear();
  step();
  EXPECT_THAT(events, ElementsAre("a:start", "a:update"));
  events.clear();
  o.get_components<Recorder>()[1]->set_enabled(true);
  step();
  // Pending starts run ahead of the frame's updates, so b:start comes before a:update even though
  // a was created first.
  EXPECT_THAT(events, ElementsAre("b:enable", "b:start", "a:update", "b:update"));
}

TEST_F(Lifecycle, InactiveObjectWaitsForItsFirstActivation) {
  GameObject& parent = scene().create("Root");
  parent.set_active(false);
  GameObject& child = scene().create("Child", &parent);
  child.add_component<Recorder>("c");
  step();
  EXPECT_TRUE(events.empty());
  parent.set_active(true);
  // The child's own active flag was never touched: activating its parent wakes it, inside the
  // set_active call.
  EXPECT_THAT(events, ElementsAre("c:awake", "c:enable"));
  step();
  EXPECT_THAT(events, ElementsAre("c:awake", "c:enable", "c:start", "c:update"));
}

TEST_F(Lifecycle, ComponentAddedDuringAnUpdateStartsBeforeItsFirstUpdate) {
  GameObject& o = scene().create("Spawner");
  auto& spawner = o.add_component<Recorder>("s");
  spawner.on_update = [&] {
    // The size check limits this to one addition; without it, each update of s would add another
    // component.
    if (o.get_components<Recorder>().size() == 1) o.add_component<Recorder>("n");
  };
  step();  // s starts and updates, adding n: n wakes, enables, and waits for the next frame
  EXPECT_THAT(events, ElementsAre("s:awake", "s:enable", "s:start", "s:update", "n:awake",
                                  "n:enable"));
  events.clear();
  step();
  EXPECT_THAT(events, ElementsAre("n:start", "s:update", "n:update"));
}

TEST_F(Lifecycle, DeactivationDisablesAndReactivationDoesNotWakeOrStartAgain) {
  GameObject& parent = scene().create("Root");
  GameObject& child = scene().create("Child", &parent);
  child.add_component<Recorder>("c");
  step();
  events.clear();
  parent.set_active(false);
  EXPECT_THAT(events, ElementsAre("c:disable"));
  EXPECT_FALSE(child.active_in_hierarchy());
  step(2);
  parent.set_active(true);
  step();
  // The two frames stepped while inactive leave no update, and coming back brings enable but no
  // second awake or start.
  EXPECT_THAT(events, ElementsAre("c:disable", "c:enable", "c:update"));
}

TEST_F(Lifecycle, DestroyingDisablesThenDestroysAndIsFinal) {
  GameObject& o = scene().create("Doomed");
  scene().create("Kid", &o).add_component<Recorder>("k");
  o.add_component<Recorder>("d");
  step();
  events.clear();
  scene().destroy(o);
  // k was added before d, yet the object's own component goes first and its child's after it. The
  // second comparison shows that later frames repeat none of these hooks.
  EXPECT_THAT(events, ElementsAre("d:disable", "d:destroy", "k:disable", "k:destroy"));
  step(2);
  EXPECT_THAT(events, ElementsAre("d:disable", "d:destroy", "k:disable", "k:destroy"));
  EXPECT_EQ(scene().find_any("Doomed"), nullptr);
  EXPECT_EQ(scene().find_any("Kid"), nullptr);
}

TEST_F(Lifecycle, UpdatesRunInCreationOrder) {
  GameObject& a = scene().create("A");
  GameObject& b = scene().create("B");
  b.add_component<Recorder>("b1");
  a.add_component<Recorder>("a1");
  b.add_component<Recorder>("b2");
  step();
  events.clear();
  step();
  // The order is that of the components, across objects: A was created before B, but b1 was added
  // before a1.
  EXPECT_THAT(events, ElementsAre("b1:update", "a1:update", "b2:update"));
}

class Thrower : public Component {
 public:
  void update() override { throw std::runtime_error("boom in update"); }
};
class Counter : public Component {
 public:
  int updates = 0;
  void start() override { throw std::logic_error("bad start"); }
  void update() override { ++updates; }
};

TEST_F(Lifecycle, AThrowingComponentIsLoggedByNameAndTheFrameGoesOn) {
  GameObject& o = scene().create("Faulty");
  o.add_component<Thrower>();
  auto& after = scene().create("Fine").add_component<Counter>();
  step(3);
  EXPECT_EQ(after.updates, 3);  // a throwing start still leaves the component running
  // One line for each of the three frames: a throwing update is not switched off, whereas start is
  // not tried again after it throws.
  EXPECT_EQ(count_logs_containing("Thrower.update on \"Faulty\": boom in update"), 3);
  EXPECT_EQ(count_logs_containing("Counter.start on \"Fine\": bad start"), 1);
}

}  // namespace
}  // namespace recess
