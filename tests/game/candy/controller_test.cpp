// The candy controller's clock and endings, driven frame by frame at 60 fps.
#include "candy_rig.h"

#include "engine/core/random.h"
#include "engine/core/screen.h"

namespace candy_test {
namespace {

// Exercises the candy game's timer, its win and lose endings and the choice of a case, by loading
// a small rig and stepping simulated frames. Tests configure the rig through load_rig, then either
// open a tin through the fixture or send presses themselves, and read results from the manager,
// the needle and the name of the active scene. Times are compared within a few frames, since
// events land on frame boundaries. A later load_rig in the same test starts over with a new rig,
// so references into the scene are fetched again after it.
class CandyController : public CandyFixture {};

TEST_F(CandyController, CountsDownFrom0129To0000ThenFailsAndLosesTenSecondsLater) {
  load_rig();
  const double drawn = now() - 1.0 / fps;  // the draw happens at the last frame's time
  open_tin();
  EXPECT_EQ(manager().TimeTmp->text, "01 : 29");
  std::vector<std::string> labels{manager().TimeTmp->text};
  // Negative means not seen yet, so each moment is stored only the first time it occurs.
  double fail_at = -1;
  double lose_at = -1;
  // The 120 s limit lies beyond the expected 90 + 10 s, so a clock that never ends fails the
  // checks instead of hanging the test.
  while (lose_at < 0 && now() < drawn + 120) {
    step();
    if (active() == "Lose") lose_at = now() - 1.0 / fps;
    // The loss time is taken before this break, and the break comes before the manager is read
    // again, because the manager belongs to the scene that was just left.
    if (active() != "Sugar") break;
    if (labels.back() != manager().TimeTmp->text) labels.push_back(manager().TimeTmp->text);
    if (fail_at < 0 && manager().IsGameEnd) fail_at = now() - 1.0 / fps;
  }
  // One label per second from 89 down to 0 makes 90, so index 29 is 89 - 29 = 60 s, shown as 01 :
  // 00.
  ASSERT_EQ(labels.size(), 90u);
  EXPECT_EQ(labels[1], "01 : 28");
  EXPECT_EQ(labels[29], "01 : 00");
  EXPECT_EQ(labels[30], "00 : 59");
  EXPECT_EQ(labels.back(), "00 : 00");
  EXPECT_NEAR(fail_at - drawn, 90.0, 1.5 / fps);
  EXPECT_NEAR(lose_at - fail_at, 10.0, 2.5 / fps);
}

TEST_F(CandyController, ZeroFailsWhenTheTinIsDrawnAndNegativeNeverFailsOnTime) {
  load_rig({.time_count = 0});
  manager().RandomCups();
  EXPECT_TRUE(manager().IsGameEnd) << "a time count of 0 fails in the frame of the draw";
  EXPECT_EQ(manager().TimeTmp->text, "01 : 30") << "and never shows a count";

  load_rig({.time_count = -1});
  open_tin();
  run_seconds(120);
  EXPECT_FALSE(manager().IsGameEnd);
  EXPECT_EQ(active(), "Sugar");
  EXPECT_EQ(manager().TimeTmp->text, "01 : 30");
}

TEST_F(CandyController, WritesTheRingKeysAndShowsThePlayerCount) {
  prefs::set_int("TotalPlayerCount", 456);
  load_rig();
  EXPECT_EQ(prefs::get_string("NextScene", ""), "MarbleGame_2");
  EXPECT_EQ(prefs::get_string("LastScene", ""), "Sugar");
  EXPECT_EQ(manager().PlayerCountTmp->text, "玩家:456");
  // Removes the stored 456, so the second load has to fall back to the default count of 55.
  prefs::store().delete_all();
  load_rig();
  EXPECT_EQ(manager().PlayerCountTmp->text, "玩家:55");
}

TEST_F(CandyController, CompletionDuringAPendingFailureStillWinsAfterThreeSeconds) {
  load_rig({.time_count = 1});
  open_tin();
  run_seconds(1.0);
  ASSERT_TRUE(manager().IsGameEnd) << "the time ran out";
  // The tin is hidden only 2 s after the failure: the needle can still finish in that window.
  run_seconds(1.0);
  needle().LevelCompleted();
  const double completed = now();
  while (active() == "Sugar" && now() < completed + 15) step();
  // The failure came about 1 s before the completion and its loss is due 10 s after it. The win at
  // 3 s therefore gets in first, and the 15 s limit is long enough for a wrong "Lose" to show up
  // here.
  EXPECT_EQ(active(), "Win");
  EXPECT_NEAR(now() - 1.0 / fps - completed, 3.0, 2.5 / fps);
}

TEST_F(CandyController, CompletionLiftsTheShapeHidesTheCrumbsAndDances) {
  load_rig();
  open_tin();
  // Both objects are looked up before the completion, which takes the shape out of the tin's
  // hierarchy.
  GameObject& shape = *needle().inSugar;
  GameObject& crumb = object("Tin0/Candy/Crumb");
  needle().LevelCompleted();
  EXPECT_FALSE(crumb.active_self());
  // Without a parent the shape stays visible although the tin it lay in is hidden, as the next two
  // checks confirm.
  EXPECT_EQ(shape.parent(), nullptr);
  EXPECT_FALSE(manager().SelectedCup->active_self());
  EXPECT_TRUE(shape.active_in_hierarchy());
  run_seconds(1.1);
  EXPECT_FALSE(shape.active_self());
  EXPECT_TRUE(manager().CharacterAnim->get_bool("Dance"));
  EXPECT_NEAR(glm::distance(shape.transform().position(), Vec3(0, 4.52f, -0.38f)), 0, 1e-4);
}

TEST_F(CandyController, TheStartSwingEnablesTheCasesAndASecondPickDuringTheMoveDoesNothing) {
  load_rig();
  GameObject& case0 = object("Case0");
  GameObject& case2 = object("Case2");
  manager().StartGame();
  EXPECT_FALSE(manager().TapToStart->active_self());
  EXPECT_TRUE(manager().CharacterAnim->enabled());
  step();
  EXPECT_FALSE(case0.get_component<BoxCollider>()->enabled()) << "not before the swing ends";
  run_seconds(2.0);
  ASSERT_TRUE(manager().ChooseACase->active_self());
  ASSERT_TRUE(case2.get_component<BoxCollider>()->enabled());

  // Presses through the camera: Case0 lies left of the centre, Case2 right of it.
  Camera& cam = *Camera::active(scene());
  const Vec2 screen{1080, 1920};
  // A tap is a press frame and a release frame, and the position is projected anew for each
  // because the object may have moved in between.
  auto tap_on = [&](GameObject& o) {
    InputSnapshot in = down();
    in.pointer = *cam.world_to_screen(o.transform().position(), screen);
    step(1, in);
    in = up();
    in.pointer = *cam.world_to_screen(o.transform().position(), screen);
    step(1, in);
  };
  // Must match the size used for the projection above, or the taps would miss the cases.
  Screen::set_size(1080, 1920);
  tap_on(case0);
  EXPECT_TRUE(manager().CharacterAnim->get_bool("Sit"));
  for (auto& c : manager().Cases) EXPECT_FALSE(c->get_component<BoxCollider>()->enabled());
  run_seconds(0.5);
  // About 0.5 s into the 1.2 s move, so this press falls while the first pick is still under way.
  tap_on(case2);
  run_seconds(0.8);
  EXPECT_FALSE(case0.active_self()) << "the picked case is gone after 1.2 s";
  EXPECT_TRUE(case2.active_self()) << "the second press moved nothing";
  EXPECT_NEAR(glm::length(case2.transform().local_scale() - Vec3(1)), 0, 1e-6);
  EXPECT_TRUE(manager().SelectedCup);
  EXPECT_EQ(manager().TimeTmp->text, "01 : 29");
}

TEST_F(CandyController, EachTinIsEquallyLikelyWhicheverCaseIsPicked) {
  constexpr int kSeeds = 240;
  constexpr int kTins = 4;
  std::vector<int> counts(kTins, 0);
  for (int seed = 1; seed <= kSeeds; ++seed) {
    int drawn_first = -1;
    for (int pick = 0; pick < 3; ++pick) {
      load_rig({.tins = kTins});
      // Seeding after the load gives all three picks the same random state, whatever the loading
      // itself may draw.
      random::init_state(seed);
      object("Case" + std::to_string(pick)).get_component<game::SelectCup>()->on_mouse_down();
      run_seconds(1.25);
      ASSERT_TRUE(manager().SelectedCup);
      int drawn = -1;
      for (int t = 0; t < kTins; ++t)
        if (manager().Cups[static_cast<std::size_t>(t)] == manager().SelectedCup) drawn = t;
      if (pick == 0) drawn_first = drawn;
      EXPECT_EQ(drawn, drawn_first) << "seed " << seed << ": the case picked changed the tin";
    }
    // Counted once per seed, not once per pick, since the three picks of a seed should agree.
    ++counts[static_cast<std::size_t>(drawn_first)];
  }
  // 60 expected per tin; 35 and 85 lie more than three standard deviations out.
  for (int c : counts) {
    // With 240 draws at a chance of 1/4 the standard deviation is about 6.7, so the margin of 25
    // is roughly 3.7 of them.
    EXPECT_GT(c, 35);
    EXPECT_LT(c, 85);
  }
}

}  // namespace
}  // namespace candy_test
