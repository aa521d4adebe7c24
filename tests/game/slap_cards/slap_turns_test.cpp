// The duel's turns through frame stepping: the intro, the colour choice, attempt counting, the
// strength reading, the decisive attempt, the rival's throw and slap, and the key A shortcut.
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/slap_cards/slap_player_trigger.h"
#include "game/slap_cards/slap_rival_trigger.h"
#include "slap_fixture.h"

namespace slap_test {
namespace {

using namespace recess;
using game::SlapEnums;

constexpr float kTol = 1e-4f;

// Compares by straight-line distance, not axis by axis, and a distance equal to the tolerance
// still counts as near.
bool near(Vec3 a, Vec3 b, float tol = kTol) { return glm::length(a - b) <= tol; }

class SlapTurns : public SlapFixture {};

TEST_F(SlapTurns, IntroMovesTheCameraAtOneSecondAndSlidesThePulsingButtonsInASecondLater) {
  GameObject& cam = *gm().mainCamera;
  const Vec3 start = cam.transform().position();
  // until() tests its condition before each step, so it returns the time of the first frame that
  // shows the change. The 1e-9 tolerance below therefore pins an exact frame, not a range.
  const double moving = until([&] { return !near(cam.transform().position(), start); }, 3);
  // The request is made 1 s in; the move shows from the frame after.
  EXPECT_NEAR(moving, 1.0 + 2.0 / 60, 1e-9);

  // The panel leaves y 1500 at 2 s and lands on 840 0.4 s later.
  GameObject& panel = object("LetterButtons");
  EXPECT_EQ(panel.transform().local_position().y, 1500);
  // The exact comparison needs the slide to end on 840 itself, not close to it. The tolerance
  // below accepts the frames at about 2.400, 2.417 and 2.433 s.
  const double placed = until([&] { return panel.transform().local_position().y == 840; }, 2);
  EXPECT_NEAR(placed, 2.4 + 1.0 / 60, 1.01 / 60);

  // Red swells and settles over 0.85 s while blue waits; then blue, then red again.
  GameObject& red = object("RedLetter");
  GameObject& blue = object("BlueLetter");
  // Each call uses up 51 frames, 0.85 s at 60 fps, so the three calls must follow one another with
  // no step between them or they drift off the pulses. The waiting button is checked only in
  // frames 3 to 47, which leaves room for the handover at either end.
  auto pulse = [&](GameObject& swells, GameObject& waits) {
    float most = 0;
    for (int i = 0; i < 51; ++i) {
      step();
      most = std::max(most, swells.transform().local_scale().x);
      if (i > 2 && i < 48) { EXPECT_EQ(waits.transform().local_scale().x, 1.0f) << i; }
    }
    EXPECT_GT(most, 1.14f);
    EXPECT_NEAR(swells.transform().local_scale().x, 1.0f, 1e-5f);
  };
  pulse(red, blue);
  pulse(blue, red);
  pulse(red, blue);
  EXPECT_EQ(gm().enumStatus, SlapEnums::idleScene);
  // The camera's 1.5 s move ended long before.
  EXPECT_TRUE(near(cam.transform().local_position(), {0, 2.35f, -2.35f}));
  EXPECT_LT(angle(cam.transform().local_rotation(), euler(15, 0, 0)), 0.01f);
}

struct ColourCase {
  bool red;
  const char* player;
  const char* rival;
};

class SlapColourChoice : public SlapFixture, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(SlapColourChoice, PlacesAndTagsTheCardsAndAimsAfterThePanelLeaves) {
  const ColourCase c = GetParam();
  run_seconds(2.5);
  const double pressed = now();
  // Goes through the button's own click, where choose() calls the manager directly. No frame is
  // stepped before the checks that follow, so the cards must be tagged and placed within the click
  // itself.
  object(c.red ? "RedLetter" : "BlueLetter").get_component<Button>()->click();
  GameObject& mine = object(c.player);
  GameObject& theirs = object(c.rival);
  EXPECT_EQ(mine.tag(), "player");
  EXPECT_EQ(theirs.tag(), "rival");
  EXPECT_EQ(gm().playerTaso.get(), &mine);
  EXPECT_EQ(gm().rivalTaso.get(), &theirs);
  EXPECT_EQ(mine.transform().parent(), &gm().playerHand->transform());
  EXPECT_TRUE(near(mine.transform().local_position(), {0, 0, 0}));
  EXPECT_TRUE(near(theirs.transform().position(), {0, 0.02f, 0}));
  EXPECT_EQ(gm().rayReferance.get(), theirs.child(0));
  EXPECT_FALSE(object("Bag").active_self());
  EXPECT_TRUE(gm().rivalAnimator->get_bool("Idle"));

  const double aiming = until([&] { return gm().enumStatus == SlapEnums::tasoScene; }, 2);
  EXPECT_NEAR(aiming - pressed, 0.8, 1.01 / 60);
  // The marker wanders over the rival's card at local height 0.02.
  const Vec3 m0 = gm().rayReferance->transform().local_position();
  run_seconds(0.5);
  const Vec3 m1 = gm().rayReferance->transform().local_position();
  EXPECT_FALSE(near(m0, m1));
  EXPECT_NEAR(m1.y, 0.02f, 1e-6f);
  // rndX and rndZ are half-widths around the card's centre: the marker may reach either sign of
  // them but not pass.
  EXPECT_LE(std::abs(m1.x), gm().rndX);
  EXPECT_LE(std::abs(m1.z), gm().rndZ);
}

INSTANTIATE_TEST_SUITE_P(BothColours, SlapColourChoice,
                         ::testing::Values(ColourCase{true, "RedLetter3D", "BlueLetter3D"},
                                           ColourCase{false, "BlueLetter3D", "RedLetter3D"}));

TEST_F(SlapTurns, PressesCountOnlyWhileAimingAndTheFourthShowsSkip) {
  run_seconds(2.5);
  press();  // before any colour: ignored
  EXPECT_EQ(gm().loseCount, 0);
  choose(true);
  GameObject& skip = object("Skip");
  for (int attempt = 1; attempt <= 5; ++attempt) {
    // Puts the duel back to aiming by hand, so that five attempts can be counted without playing
    // out a throw and the rival's turn for each.
    gm().enumStatus = SlapEnums::tasoScene;
    press();
    EXPECT_EQ(gm().loseCount, attempt);
    EXPECT_EQ(gm().enumStatus, SlapEnums::waitingScene);
    EXPECT_EQ(skip.active_self(), attempt >= 4) << attempt;
    EXPECT_GT(logged_at("Lose Count:" + std::to_string(attempt)), 0);
    // The 2 s before the needle starts swallow presses.
    run_seconds(1.0);
    // This falls about 1 s into the 2 s wait, so a little under 1 s is left and the 1.5 s limit
    // below is enough.
    press();
    EXPECT_EQ(gm().loseCount, attempt);
    EXPECT_EQ(gm().enumStatus, SlapEnums::waitingScene);
    until([&] { return gm().enumStatus == SlapEnums::strengthScene; }, 1.5);
    EXPECT_EQ(gm().enumStatus, SlapEnums::strengthScene);
    EXPECT_TRUE(object("StrengthMeter").active_self());
    // No press stops the needle in this loop, so its swing is ended here before the next attempt
    // starts another.
    gm().spinStop = true;
    tween::cancel(*gm().spinParent);
  }
}

// The needle is posed directly and read with no frame between. Exactly 5 degrees is already weak,
// on both sides. The negative tilts matter because -4.9 may be read back as 355.1 and must still
// count as upright, while 180, upside down, must not.
TEST_F(SlapTurns, StrengthIs25StrictlyInsideFiveDegreesOf_upright) {
  choose(true);
  const struct {
    float tilt;
    float strength;
  } table[] = {{0, 25},     {4.9f, 25},  {-4.9f, 25}, {5, 15},    {-5, 15},
               {5.1f, 15},  {-5.1f, 15}, {45, 15},    {-170, 15}, {180, 15}};
  Transform& needle = gm().spinParent->transform();
  for (auto row : table) {
    needle.set_local_euler_angles({0, 0, row.tilt});
    EXPECT_EQ(gm().CalculatedStrength(), row.strength) << row.tilt;
  }
}

TEST_F(SlapTurns, TheFifthAttemptIsDecisiveAndLoadsTheRaceExactlyOnce) {
  double stopped = 0;
  // A failed ASSERT inside the helper returns only from the helper. This wrapper ends the test as
  // well, so the timings below are never checked against a throw that did not happen.
  ASSERT_NO_FATAL_FAILURE(throw_decisively(stopped));
  EXPECT_EQ(gm().enumStatus, SlapEnums::waitingScene);
  const double decisive =
      until([&] { return gm().enumStatus == SlapEnums::oppenentsTurnPlayer; }, 2);
  EXPECT_NEAR(decisive - stopped, 1.5 + 1.0 / 60, 1.01 / 60);
  EXPECT_TRUE(gm().winBool);
  until([] { return SceneManager::get().active_name() == "RunnerScene"; }, 20);
  // The first entry is the fixture's own load of the duel, so two entries mean the race was loaded
  // once. The extra second stepped below would reveal a late second load.
  ASSERT_EQ(loaded_.size(), 2u);
  EXPECT_EQ(loaded_[1].second, "RunnerScene");
  run_seconds(1);
  EXPECT_EQ(loaded_.size(), 2u);
  EXPECT_EQ(count_lines("Carpti2"), 1);
}

TEST_F(SlapTurns, EveryRivalThrowFlipsThePlayersCardAndTheSlapFollowsOnTime) {
  // Set before choose() starts the marker, so that it has no room to wander and the throw is aimed
  // at the card's middle.
  gm().rndX = gm().rndZ = 0;
  choose(true);
  // A weak throw straight at the card's middle: the rival's card stays face up.
  for (int turn = 0; turn < 2; ++turn) {
    press();
    ASSERT_GT(until([&] { return gm().enumStatus == SlapEnums::strengthScene; }, 2.5), 0);
    // 30 degrees is well outside the 5 degree band, so the throw has strength 15. The swing is
    // cancelled before the next frame, or it would move the needle again before the press reads
    // it.
    gm().spinParent->transform().set_local_euler_angles({0, 0, 30});
    tween::cancel(*gm().spinParent);
    press();
    const double turn_starts = until([&] { return gm().enumStatus == SlapEnums::oppenentsTurn; }, 10);
    ASSERT_GT(turn_starts, 0) << "the rival's card flipped on attempt " << turn + 1;
    GameObject& mine = *gm().playerTaso;
    // Only lines later than the start of this turn count. Without that bound the second pass would
    // match the first turn's line at once and measure nothing.
    const double flipped = until([&] { return logged_at("Carpti", turn_starts) > 0; }, 3);
    ASSERT_GT(flipped, 0);
    EXPECT_TRUE(mine.get_component<Rigidbody>()->is_kinematic);
    EXPECT_TRUE(gm().rivalTaso->get_component<game::SlapRivalTrigger>()->triggerActive);
    // The card is kinematic by now, so physics does not move it. Its height is kept to show that
    // the flip turns it in place and leaves it at the same level.
    const float before_y = mine.transform().local_position().y;
    run_seconds(0.6);
    float best = 180;
    // The card may face any heading once it is over, so its rotation is compared with a half turn
    // about x at each whole degree of y, and the closest match counts.
    for (int k = 0; k < 360; ++k)
      best = std::min(best, angle(mine.transform().local_rotation(),
                                  euler(180, static_cast<float>(k), 0)));
    EXPECT_LT(best, 0.01f);
    EXPECT_NEAR(mine.transform().local_position().y, before_y, 1e-5f);

    // 0.8 s after the 0.3 s turn: camera on the card; 1.5 s later the player steps up and the
    // camera swings to the second slap view; 1 s later the slap; 1.5 s later the reset.
    GameObject& who = *gm().player;
    const double stepped = until([&] { return near(who.transform().position(), {0, 0, 0}); }, 4);
    // The wait is counted from the flip, not from the end of the 0.6 s stepped above: 0.3 + 0.8 +
    // 1.5 = 2.6 s, give or take two frames.
    EXPECT_NEAR(stepped - flipped, 0.3 + 0.8 + 1.5, 2.01 / 60);
    const double slapped = until([&] { return gm().rivalAnimator->is_in_state("Slap"); }, 2);
    EXPECT_NEAR(slapped - stepped, 1.0, 2.01 / 60);
    const double reset = until([&] { return gm().enumStatus == SlapEnums::tasoScene; }, 3);
    // Also measured from the step up, so it covers the 1 s to the slap and the 1.5 s after it.
    EXPECT_NEAR(reset - stepped, 2.5, 2.01 / 60);
    EXPECT_TRUE(near(who.transform().position(), {0, 0, -1.16f}));
    // The second pass throws with these same cards, so the flip result and both trigger flags must
    // be cleared by the time aiming resumes.
    EXPECT_FALSE(rival_flipped());
    EXPECT_FALSE(gm().rivalTaso->get_component<game::SlapRivalTrigger>()->triggerActive);
    EXPECT_FALSE(gm().rivalTaso->get_component<game::SlapPlayerTrigger>()->triggerActive);
    EXPECT_EQ(mine.transform().parent(), &gm().playerHand->transform());
    EXPECT_TRUE(near(gm().rivalTaso->transform().position(), {0, 0.02f, 0}, 2e-2f));
  }
  // One line for each of the two turns: a card that bounced and reported a second landing would
  // raise the count.
  EXPECT_EQ(count_lines("Carpti"), 2);
}

TEST_F(SlapTurns, KeyALoadsTheRace4Point7SecondsAfterThePressInAnyState) {
  run_seconds(0.5);
  key('A');
  // key() steps one frame after handing over the key, so the press itself lies one frame before
  // the current time.
  const double pressed = now() - 1.0 / 60;
  Image& fade = *gm().alphaBG;
  run_seconds(1.2);
  EXPECT_EQ(fade.color.a, 1.0f);
  until([] { return SceneManager::get().active_name() == "RunnerScene"; }, 5);
  ASSERT_EQ(loaded_.size(), 2u);
  // Uses the time recorded by the load listener, which does not depend on when the loop above
  // noticed the new scene.
  EXPECT_NEAR(loaded_[1].first - pressed, 4.7 + 1.0 / 60, 1.01 / 60);
}

}  // namespace
}  // namespace slap_test
