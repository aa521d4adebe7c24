// The duel at the display rates players run: the rival's throw flips the player's card at its
// first landing, the decisive throw wins on time without the rival's turn running on, and the
// card leaves the hand with the arm's swing, whatever the frame rate. Also the colour choice's
// second press and a card that passes through the ground.
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "game/slap_cards/slap_rival_trigger.h"
#include "game/slap_cards/slap_sound_manager.h"
#include "slap_fixture.h"

namespace slap_test {
namespace {

using namespace recess;
using game::SlapEnums;

class SlapAtRate : public SlapFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    fps = GetParam();
    SlapFixture::SetUp();
  }
  game::SlapSoundManager& sounds() { return *game::SlapSoundManager::Instance(); }
  double frame() const { return 1.0 / fps; }

  // An aim at the middle of the rival's card and a weak throw: the rival's card stays face up
  // and the rival's turn follows. Returns when the turn's state is set.
  void throw_weakly() {
    press();
    ASSERT_GT(until([&] { return gm().enumStatus == SlapEnums::strengthScene; }, 2.5), 0);
    gm().spinParent->transform().set_local_euler_angles({0, 0, 30});
    tween::cancel(*gm().spinParent);
    press();
    ASSERT_GT(until([&] { return gm().enumStatus == SlapEnums::oppenentsTurn; }, 10), 0)
        << "the rival's card flipped";
  }
};

TEST_P(SlapAtRate, TheRivalsThrowFlipsThePlayersCardAtItsFirstLanding) {
  gm().rndX = gm().rndZ = 0;
  choose(true);
  for (int turn = 0; turn < 2; ++turn) {
    const double turn_starts = now();
    throw_weakly();
    const double thrown = until([&] { return logged_at("Dir:(-0.069, 0.998, 0.000)", turn_starts) > 0; }, 3);
    ASSERT_GT(thrown, 0);
    const double flipped = until([&] { return logged_at("Carpti", turn_starts) > 0; }, 3);
    ASSERT_GT(flipped, 0) << "turn " << turn + 1 << ": the rival's card never landed";
    EXPECT_LT(flipped - thrown, 0.25) << "turn " << turn + 1;
    EXPECT_EQ(count_lines("Carpti"), turn + 1);
    ASSERT_GT(until([&] { return gm().enumStatus == SlapEnums::tasoScene; }, 6), 0);
  }
}

TEST_P(SlapAtRate, TheDecisiveThrowWinsOnTimeAndTheRivalsTurnNeverStarts) {
  double stopped = 0;
  ASSERT_NO_FATAL_FAILURE(throw_decisively(stopped));
  bool rivals_turn = false;
  const double won = until([&] {
    rivals_turn |= gm().enumStatus == SlapEnums::oppenentsTurn;
    return sounds().win->play_count() > 0;
  }, 8);
  ASSERT_GT(won, 0);
  // 1.5 s to the throw, its flip check 1.2 s later, and the win sound 1 s into the win; each
  // wait ends in the first frame at or after its time, so a slow rate adds a frame or so each.
  EXPECT_GE(won - stopped, 3.7);
  EXPECT_LE(won - stopped, 3.7 + 4.01 * frame());
  until([&] {
    if (SceneManager::get().active_name() == "RunnerScene") return true;
    rivals_turn |= gm().enumStatus == SlapEnums::oppenentsTurn;
    return false;
  }, 12);
  EXPECT_FALSE(rivals_turn);
  ASSERT_EQ(loaded_.size(), 2u);
  EXPECT_EQ(loaded_[1].second, "RunnerScene");
}

TEST_P(SlapAtRate, TheCardLeavesTheHandWithTheArmsSwingAndItsSound) {
  choose(true);
  press();
  ASSERT_GT(until([&] { return gm().enumStatus == SlapEnums::strengthScene; }, 2.5), 0);
  press();
  const AudioSource& whoosh = *sounds().throwing;
  const AudioSource& effort = *sounds().angry2;
  double throwing = -1, released = -1, heard = -1;
  GameObject& card = *gm().playerTaso;
  until([&] {
    if (throwing < 0 && effort.play_count() > 0) throwing = now();
    if (released < 0 && card.transform().parent() != &gm().playerHand->transform()) released = now();
    if (heard < 0 && whoosh.play_count() > 0) heard = now();
    return released > 0 && heard > 0;
  }, 4);
  ASSERT_GT(throwing, 0);
  ASSERT_GT(released, 0);
  EXPECT_NEAR(released - throwing, 0.1, 1.01 * frame());
  EXPECT_NEAR(heard, released, 1.01 * frame());
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, SlapAtRate,
                         ::testing::Values(25, 30, 40, 48, 60, 72, 75, 100, 144, 165, 240));

class SlapEdges : public SlapFixture {};

TEST_F(SlapEdges, ASecondColourPressWhileThePanelLeavesChangesNothing) {
  run_seconds(2.5);
  gm().RedLetterButton();
  run_seconds(0.2);
  gm().BlueLetterButton();
  ASSERT_GT(until([&] { return gm().enumStatus == SlapEnums::tasoScene; }, 2), 0);
  GameObject& red = *gm().redLetter3D;
  GameObject& blue = *gm().blueLetter3D;
  EXPECT_EQ(gm().playerTaso.get(), &red);
  EXPECT_EQ(gm().rivalTaso.get(), &blue);
  EXPECT_TRUE(red.compare_tag("player"));
  EXPECT_TRUE(blue.compare_tag("rival"));
  EXPECT_EQ(red.transform().parent(), &gm().playerHand->transform());
  EXPECT_EQ(gm().rayReferance.get(), blue.child(0));
  run_seconds(1);
  EXPECT_LT(glm::length(blue.transform().position() - Vec3{0, 0.02f, 0}), 0.02f);
  EXPECT_EQ(red.transform().parent(), &gm().playerHand->transform()) << "still in the hand";
}

// A landing the physics never reports (the card went through the ground) still flips the
// player's card, and the card is laid back on the ground instead of falling for ever.
TEST_F(SlapEdges, ARivalCardThatPassesThroughTheGroundStillLandsAndComesBack) {
  gm().rndX = gm().rndZ = 0;
  choose(true);
  press();
  ASSERT_GT(until([&] { return gm().enumStatus == SlapEnums::strengthScene; }, 2.5), 0);
  gm().spinParent->transform().set_local_euler_angles({0, 0, 30});
  tween::cancel(*gm().spinParent);
  press();
  ASSERT_GT(until([&] { return gm().enumStatus == SlapEnums::oppenentsTurn; }, 10), 0);
  BoxCollider& ground = *object("Floor").get_component<BoxCollider>();
  const auto thrown_now = [&] {
    for (auto& [t, l] : lines_)
      if (l.rfind("Dir:", 0) == 0) return true;
    return false;
  };
  const double thrown = until(thrown_now, 6);
  ASSERT_GT(thrown, 0);
  ground.set_enabled(false);  // the card is in the air: nothing stops it at the ground now
  const double flipped = until([&] { return logged_at("Carpti") > 0; }, 3);
  ASSERT_GT(flipped, 0);
  EXPECT_LT(flipped - thrown, 0.25);
  const Vec3 at = gm().rivalTaso->transform().position();
  EXPECT_NEAR(at.y, 0.02f, 0.05f) << "laid back at the ground (which is gone, so it falls again)";
  ground.set_enabled(true);
  EXPECT_GT(until([&] { return gm().enumStatus == SlapEnums::tasoScene; }, 6), 0);
}

}  // namespace
}  // namespace slap_test
