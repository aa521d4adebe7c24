// The pause control, the camera views and the shortcuts that switch them.
#include "engine/loop/frame_loop.h"
#include "engine/ui/ui.h"
#include "race_fixture.h"

namespace red_light_test {
namespace {

// Works the pause panel and camera shortcuts with simulated pointer and key frames, then reads the
// outcome from the frame loop, race manager, doll and cameras. A tap looks a control up by name in
// the current scene and presses and releases it over two frames, so the panel's controls are
// tapped after Pause. The pause is read from the loop, so the same check serves after a reload.
class PauseAndViews : public RaceFixture {
 protected:
  void tap(const char* name) {
    auto at = recess::ui::screen_center(scene(), *scene().find(name));
    ASSERT_TRUE(at) << name;
    step(1, pointer(true, true, false, *at));
    step(1, pointer(false, false, true, *at));
  }
  bool paused() { return recess::FrameLoop::running()->paused_by(recess::FrameLoop::kPanel); }
};

TEST_F(PauseAndViews, PauseHoldsGameTimeAndResumeGoesOnWhereItStopped) {
  load_race({.runners = 1});
  const double start = start_race();
  EXPECT_EQ(recess::FrameLoop::running(), &loop());
  tap("Pause");
  EXPECT_TRUE(paused());
  EXPECT_TRUE(scene().find("PausePanel"));
  const double held = time();
  const std::string clock = manager().timer->text;
  run_seconds(5);
  EXPECT_EQ(time(), held);
  EXPECT_EQ(manager().timer->text, clock);
  tap("Resume");
  EXPECT_FALSE(paused());
  EXPECT_FALSE(scene().find("PausePanel"));
  // The red light is due 5.2 s of game time after the start; had the 5 s pause counted, the
  // difference would be near 10.2.
  step_until([&] { return doll().redLight->color.a >= 1.0f; }, 6);
  EXPECT_NEAR(time() - start, 5.2, 1e-4) << "the light cycle lost no time";
}

struct PanelExit {
  const char* control;
  int level_after;
};

// The fixture already brings a gtest Test base, so the parameter comes through WithParamInterface;
// TestWithParam would add a second one.
class PanelExits : public PauseAndViews, public ::testing::WithParamInterface<PanelExit> {};

TEST_P(PanelExits, LeaveTheRaceUnpausedIntoANewRace) {
  load_race({.runners = 1});
  start_race();
  tap("Pause");
  tap(GetParam().control);
  step();
  EXPECT_TRUE(in_scene("RunnerScene"));
  EXPECT_FALSE(paused());
  EXPECT_EQ(manager().gameState, Enums::Prepare);
  EXPECT_EQ(manager().Levelname->text, std::to_string(GetParam().level_after));
  // A cleared pause flag is not enough: game time must also move in the new race.
  const double before = time();
  step(3);
  EXPECT_GT(time(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, PanelExits,
                         ::testing::Values(PanelExit{"Restart", 1}, PanelExit{"NextLevel", 2}));

TEST_F(PauseAndViews, ShortcutsShowOneViewAndTheLastKeyTestedWins) {
  load_race({.runners = 0});
  auto& views = *game::CameraControll::Instance;
  auto shown = [&] {
    std::string s;
    for (auto* v : {&views.playerCamera, &views.lookingAllCamera, &views.finishGameCamera})
      s += (*v)->active_self() ? "1" : "0";
    return s;
  };
  EXPECT_EQ(shown(), "100") << "the runner's start picks the third-person view";
  recess::InputSnapshot keys;
  keys.press_key('L');
  step(1, keys);
  EXPECT_EQ(shown(), "010");
  keys = {};
  // Both keys go down in one frame, yet exactly one camera may stay active.
  keys.press_key('K');
  keys.press_key('J');
  step(1, keys);
  EXPECT_EQ(shown(), "001");
}

}  // namespace
}  // namespace red_light_test
