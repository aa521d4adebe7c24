// The slap-card duel's outcome banner and "Skip": played by the bot to its win, every throw of
// the player's is answered by "Missed" before the rival's turn begins, the winning one by
// "Flipped!", and "Skip" is gone from the frame the rival's card lies turned over. The turn chip
// says whose throw it is whenever one is under way.
#include "autoplay/bot.h"
#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"
#include "game/slap_cards/slap_game_manager.h"
#include "game/slap_cards/slap_letter_trigger.h"
#include "game/slap_cards/slap_sound_manager.h"
#include "scenes/scenes.h"
#include "scenes/slap_cards/outcome.h"
#include "support/scene_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace recess;

// Plays a whole duel with the bot and watches it from outside, frame by frame. Each pass feeds the
// bot's input to one step, then compares the banner, the manager's status, the Skip button and the
// turn chip with what the previous frame left in the loop's flags. Those flags turn lasting states
// into single events, so the order of the checks inside a pass matters. The totals are judged
// after the loop.
class SlapOutcome : public test_support::SceneFixture {};

TEST_F(SlapOutcome, EachThrowIsAnsweredBeforeTheRivalsTurnAndSkipGoesAtTheWin) {
  Screen::set_size(1080, 1920);
  // A fixed virtual clock and random seed make the bot's duel repeatable from run to run.
  clock::set(std::make_unique<VirtualClock>(*LocalDateTime::parse("2024-05-01T10:00:00")));
  random::init_state(1);
  auto list = scenes::build_list();
  int index = 0;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].first == "SlapScene") index = static_cast<int>(i);
  load(std::move(list), index);
  auto bot = autoplay::make_bot("SlapScene");
  auto* outcome = scene().find_object_of_type<scenes::slap::ThrowOutcome>();
  ASSERT_NE(outcome, nullptr);
  ASSERT_TRUE(outcome->banner && outcome->label);
  GameObject* banner = outcome->banner.get();
  const Text* text = outcome->label.get();
  auto* turn = scene().find_object_of_type<scenes::slap::TurnChip>();
  ASSERT_TRUE(turn && turn->chip && turn->label);
  const GameObject* chip = turn->chip.get();
  const Text* chip_text = turn->label.get();

  std::vector<std::string> said;
  // As answered starts true, a rival's turn that came before any banner is caught by the check on
  // said being empty.
  bool shown = false, answered = true, winning = false, skip_after_win = false;
  int rival_turns = 0;
  game::SlapEnums::Status last = game::SlapEnums::tasoScene;
  while (SceneManager::get().active_name() == "SlapScene" && now() < 90) {
    InputSnapshot in;
    bot->act(scene(), now(), in);
    step(1, in);
    auto* gm = scene().find_object_of_type<game::SlapGameManager>();
    // The step may have changed the scene. Leaving here comes before the raw banner and chip
    // pointers, taken from the duel's scene, are read again.
    if (!gm) break;
    // Counts only the change from hidden to shown, so a banner held for many frames adds one
    // entry. It runs before the turn check, so a banner appearing in the same frame as the rival's
    // turn still counts as its answer.
    if (banner->active_self() && !shown) {
      said.push_back(text->text);
      answered = true;
    }
    shown = banner->active_self();
    if (gm->enumStatus == game::SlapEnums::oppenentsTurn && last != gm->enumStatus) {
      ++rival_turns;
      EXPECT_TRUE(answered) << "the rival's turn began with no outcome shown, t=" << now();
      EXPECT_FALSE(said.empty() || said.back() != "Missed") << "t=" << now();
      answered = false;
    }
    last = gm->enumStatus;
    // Either sign of a win, the lowered music or the card's trigger, sets winning for good. The
    // small margin absorbs float rounding around 0.05.
    if (game::SlapSoundManager::Instance()->inGameMusic->volume <= 0.05f + 1e-4f) winning = true;
    const GameObject* detector = gm->rivalTaso ? gm->rivalTaso->child(1) : nullptr;
    const auto* flip = detector ? detector->get_component<game::SlapLetterTrigger>() : nullptr;
    if (flip && flip->winBool) winning = true;
    if (winning && gm->skipButton->active_self()) skip_after_win = true;
    if (!winning && (gm->enumStatus == game::SlapEnums::strengthScene || gm->enumStatus == game::SlapEnums::oppenentsTurn)) {
      const char* expected = gm->enumStatus == game::SlapEnums::oppenentsTurn ? "Rival's throw" : "Your throw";
      EXPECT_TRUE(chip->active_in_hierarchy()) << "no turn chip at t=" << now();
      EXPECT_EQ(chip_text->text, expected) << "t=" << now();
    }
  }
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back(), "Flipped!");
  // Every throw but the last hands over to the rival: two misses and a win give three banners and
  // two rival turns.
  EXPECT_EQ(static_cast<int>(said.size()), rival_turns + 1);
  EXPECT_TRUE(winning);
  EXPECT_FALSE(skip_after_win);
}

}  // namespace
