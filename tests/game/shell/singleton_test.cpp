// The single-instance slot's registration rules.
#include "game/shell/singleton.h"
#include "support/scene_fixture.h"

namespace {

using namespace recess;

// slot() passes on the reference that the base's Instance() returns, so a test that wants to hold
// on to an earlier instance has to copy the Ref.
class Keeper : public game::Singleton<Keeper> {
 public:
  static const Ref<Keeper>& slot() { return Instance(); }
};

class SingletonTest : public test_support::SceneFixture {};

TEST_F(SingletonTest, EmptyBeforeAnyInstanceIsCreated) {
  load({{"Empty", [](Scene&) {}}});
  EXPECT_FALSE(Keeper::slot());
}

TEST_F(SingletonTest, TwoActiveInstancesBothLeaveTheSlotOnTheFirstAndNoneIsDestroyed) {
  Keeper* a = nullptr;
  Keeper* b = nullptr;
  // Both are live at once and the search settles on A, so B is neither registered nor destroyed.
  load({{"Two", [&](Scene& s) {
           a = &s.create("A").add_component<Keeper>();
           b = &s.create("B").add_component<Keeper>();
         }}});
  ASSERT_TRUE(Keeper::slot());
  EXPECT_EQ(Keeper::slot().get(), a);
  EXPECT_FALSE(a->destroyed());
  EXPECT_FALSE(b->destroyed());
}

TEST_F(SingletonTest, AnInactiveInstanceAloneLeavesTheSlotEmpty) {
  load({{"Inactive", [](Scene& s) {
           GameObject& o = s.create("Hidden");
           o.add_component<Keeper>();
           // Switched off while the scene is still being built, before the creation hook has run,
           // so nothing has registered it when the slot is read.
           o.set_active(false);
         }}});
  EXPECT_FALSE(Keeper::slot());
  // Activating it later runs its creation hook, and the search now finds it.
  scene().find_any("Hidden")->set_active(true);
  EXPECT_TRUE(Keeper::slot());
}

TEST_F(SingletonTest, ALaterCreatedDuplicateIsDestroyedAloneWhenTheSearchFindsIt) {
  load({{"Dup", [](Scene& s) { s.create("A").add_component<Keeper>(); }}});
  // Taken before the disabling below. A disabled holder keeps the slot, which is why the last
  // check still finds it there.
  Keeper* first = Keeper::slot().get();
  ASSERT_TRUE(first);
  // Disable the first, so that the search finds the newcomer: it is destroyed, its object kept.
  first->set_enabled(false);
  GameObject& other = scene().create("B");
  Keeper& second = other.add_component<Keeper>();
  EXPECT_TRUE(second.destroyed());
  EXPECT_FALSE(other.destroyed());
  EXPECT_EQ(Keeper::slot().get(), first);
}

TEST_F(SingletonTest, AfterASceneLoadTheSlotNamesTheNewScenesInstance) {
  load({{"One", [](Scene& s) { s.create("A").add_component<Keeper>(); }},
        {"Two", [](Scene& s) { s.create("B").add_component<Keeper>(); }}});
  // A copy, not a reference to the slot, so it goes on naming scene One's Keeper and turns false
  // once that is destroyed.
  Ref<Keeper> old = Keeper::slot();
  SceneManager::get().load("Two");
  step();
  EXPECT_FALSE(old);
  ASSERT_TRUE(Keeper::slot());
  EXPECT_EQ(Keeper::slot()->game_object().name(), "B");
}

}  // namespace
