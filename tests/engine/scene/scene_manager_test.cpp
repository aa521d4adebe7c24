// Scene loads: an unknown name or position logs one line naming it and keeps the current scene;
// a load requested in a frame finishes that frame before the scene is replaced.
#include "engine/scene/frame_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

namespace recess {
namespace {

class Loads : public testing::FrameTest {};

TEST_F(Loads, UnknownNameOrPositionLogsOnceAndKeepsTheScene) {
  Scene* before = &scene();
  Ref<GameObject> keep(scene().create("Keep"));
  struct Case {
    std::function<bool()> load;
    const char* named;
  } cases[] = {{[] { return SceneManager::get().load("Nowhere"); }, "'Nowhere'"},
               {[] { return SceneManager::get().load(7); }, "position 7"},
               {[] { return SceneManager::get().load(-1); }, "position -1"},
               {[] { return SceneManager::get().load(""); }, "''"}};
  for (const auto& c : cases) {
    logs.clear();
    EXPECT_FALSE(c.load());
    step();
    ASSERT_EQ(logs.size(), 1u) << c.named;
    EXPECT_NE(logs[0].find(c.named), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("Main"), std::string::npos) << logs[0];
    EXPECT_EQ(&scene(), before);
    EXPECT_TRUE(keep);
  }
}

int loader_updates = 0;
class Loader : public Component {
 public:
  void update() override {
    if (++loader_updates == 1) SceneManager::get().load(1);
  }
};

TEST_F(Loads, ARequestedLoadFinishesTheFrameFirst) {
  std::vector<std::string> built;
  SceneManager::get().set_build_list(
      {{"Main", [&](Scene& s) { built.push_back(s.name()); }},
       {"Other", [&](Scene& s) { built.push_back(s.name()); }}});
  SceneManager::get().load_now(0);
  loader_updates = 0;
  scene().create("L").add_component<Loader>();
  Ref<Loader> later(scene().create("Later").add_component<Loader>());
  step();
  EXPECT_EQ(SceneManager::get().active_name(), "Other");
  EXPECT_EQ(loader_updates, 2);  // the later component still ran in that frame
  EXPECT_FALSE(later);
  EXPECT_EQ(built, (std::vector<std::string>{"Main", "Other"}));
  EXPECT_FALSE(SceneManager::get().load_pending());
  EXPECT_EQ(SceneManager::get().active_index(), 1);
}

}  // namespace
}  // namespace recess
