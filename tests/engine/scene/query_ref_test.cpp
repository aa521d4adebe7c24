// Scene queries (first enabled component on an active object, all of them in creation order,
// tags, children by position) and Ref<T> reading empty once its target is destroyed.
#include "engine/scene/frame_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene.h"

#include <gmock/gmock.h>

namespace recess {
namespace {

using ::testing::ElementsAre;

// Marker components carry an id, so a test can tell which ones a query returned and in what order.
// The query tests change the scene by activating, adding or destroying and ask again, often
// without a frame in between, because answers must follow at once. The Ref tests destroy targets
// directly or by replacing the scene and check that references read empty both before and after
// the memory is freed.
class Marker : public Component {
 public:
  explicit Marker(int id = 0) : id(id) {}
  int id;
};
class SubMarker : public Marker {
 public:
  using Marker::Marker;
};

class Queries : public testing::FrameTest {};

TEST_F(Queries, FindSkipsInactiveObjectsDisabledAndDestroyedComponents) {
  GameObject& hidden = scene().create("Hidden");
  hidden.add_component<Marker>(1);
  hidden.set_active(false);
  scene().create("Off").add_component<Marker>(2).set_enabled(false);
  Marker& gone = scene().create("Gone").add_component<Marker>(3);
  scene().create("On").add_component<SubMarker>(4);
  scene().create("Also").add_component<Marker>(5);
  // The component leaves query results here, although its memory is freed only in the next frame.
  scene().destroy(gone);

  ASSERT_NE(scene().find_object_of_type<Marker>(), nullptr);
  // Object 4 is a SubMarker, so a search for the base type also finds derived components.
  EXPECT_EQ(scene().find_object_of_type<Marker>()->id, 4);
  std::vector<int> ids;
  for (Marker* m : scene().find_objects_of_type<Marker>()) ids.push_back(m->id);
  EXPECT_THAT(ids, ElementsAre(4, 5));

  hidden.set_active(true);
  // Results follow creation, not activation: 1 was created first and moves ahead of 4 and 5 as
  // soon as its object is active.
  EXPECT_EQ(scene().find_object_of_type<Marker>()->id, 1);
  // Same answers after the frame frees the destroyed component.
  step();
  ids.clear();
  for (Marker* m : scene().find_objects_of_type<Marker>()) ids.push_back(m->id);
  EXPECT_THAT(ids, ElementsAre(1, 4, 5));
}

// An empty answer must not outlive a change in the scene. Adding to an inactive object still finds
// nothing, and set_active alone, with no new component, has to be enough to make the search
// succeed.
TEST_F(Queries, ASearchThatFoundNothingFindsWhatIsAddedOrActivatedLater) {
  EXPECT_EQ(scene().find_object_of_type<SubMarker>(), nullptr);
  EXPECT_TRUE(scene().find_objects_of_type<SubMarker>().empty());
  GameObject& o = scene().create("Later");
  o.set_active(false);
  o.add_component<SubMarker>(8);
  EXPECT_EQ(scene().find_object_of_type<SubMarker>(), nullptr);
  step();
  EXPECT_EQ(scene().find_object_of_type<SubMarker>(), nullptr);
  o.set_active(true);  // no component added: only the activation changed
  ASSERT_NE(scene().find_object_of_type<SubMarker>(), nullptr);
  EXPECT_EQ(scene().find_objects_of_type<Marker>().size(), 1u);
  scene().destroy(o);
  step();
  EXPECT_TRUE(scene().find_objects_of_type<Marker>().empty());
  scene().create("Again").add_component<Marker>(9);
  ASSERT_NE(scene().find_object_of_type<Marker>(), nullptr);
  EXPECT_EQ(scene().find_object_of_type<Marker>()->id, 9);
}

TEST_F(Queries, TagsNamesAndChildren) {
  GameObject& a = scene().create("Enemy");
  a.set_tag("Enemy");
  a.set_active(false);
  GameObject& b = scene().create("B");
  b.set_tag("Enemy");
  GameObject& c = scene().create("C");
  c.set_tag("Enemy");
  EXPECT_EQ(scene().find_with_tag("Enemy"), &b);
  EXPECT_THAT(scene().find_all_with_tag("Enemy"), ElementsAre(&b, &c));
  // The one object of this name is inactive: find passes over it, while find_any returns it.
  EXPECT_EQ(scene().find("Enemy"), nullptr);
  EXPECT_EQ(scene().find_any("Enemy"), &a);

  GameObject& k0 = scene().create("K0", &b);
  GameObject& k1 = scene().create("K1", &b);
  GameObject& k2 = scene().create("K2", &b);
  scene().create("Head", &k1);
  EXPECT_EQ(b.child(0), &k0);
  EXPECT_EQ(b.child(2), &k2);
  EXPECT_EQ(b.child(3), nullptr);
  EXPECT_EQ(b.find_child("K1/Head")->name(), "Head");
  scene().destroy(k0);
  // A destroyed child drops out of the count and the positions without waiting for a frame, so K1
  // moves from position 1 to 0.
  EXPECT_EQ(b.child_count(), 2);
  EXPECT_EQ(b.child(0), &k1);
}

TEST_F(Queries, DestroyingOneComponentLeavesItsObjectAndSiblings) {
  GameObject& o = scene().create("O");
  Marker& first = o.add_component<Marker>(1);
  o.add_component<Marker>(2);
  scene().destroy(first);
  EXPECT_TRUE(o.alive());
  ASSERT_NE(o.get_component<Marker>(), nullptr);
  EXPECT_EQ(o.get_component<Marker>()->id, 2);
  step();
  // components() is measured after a frame, once the destroyed one has been freed; get_component
  // above already skips it before that.
  EXPECT_EQ(o.components().size(), 1u);
}

TEST_F(Queries, DestroyedRefReadsEmptyEvenAfterItsSlotIsReused) {
  GameObject& o = scene().create("Target");
  Marker& m = o.add_component<Marker>(1);
  Ref<GameObject> ro(o);
  Ref<Marker> rm(m);
  // Converting to a reference to the base class keeps the same target, so rc must read empty
  // together with rm.
  Ref<Component> rc(rm);
  Ref<GameObject> other_dead(scene().create("Other"));
  scene().destroy(*other_dead);

  EXPECT_TRUE(ro);
  EXPECT_EQ(rc, Ref<Component>(&m));
  scene().destroy(o);
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rm);
  EXPECT_FALSE(rc);
  EXPECT_TRUE(ro == nullptr);
  EXPECT_TRUE(ro == other_dead);  // two destroyed targets compare as empty
  EXPECT_EQ(rm.get(), nullptr);
  // Going through an empty reference throws, whereas get() returns null and can be used to test
  // it.
  EXPECT_THROW((void)ro->name(), MissingReference);
  EXPECT_THROW((void)*rm, MissingReference);

  step();  // memory freed; new objects take the freed handle slots
  std::vector<Ref<GameObject>> fresh;
  // If a reference were matched by its slot alone, ro could come back to life as one of these new
  // objects.
  for (int i = 0; i < 8; ++i) fresh.emplace_back(scene().create("New" + std::to_string(i)));
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rm);
  for (auto& f : fresh) EXPECT_FALSE(f == ro);
}

TEST_F(Queries, RefsIntoAnUnloadedSceneReadEmpty) {
  Ref<GameObject> r(scene().create("Keeper"));
  Ref<Marker> m(r->add_component<Marker>(3));
  ASSERT_TRUE(SceneManager::get().load("Other"));
  step();
  EXPECT_EQ(SceneManager::get().active_name(), "Other");
  EXPECT_FALSE(r);
  EXPECT_FALSE(m);
}

}  // namespace
}  // namespace recess
