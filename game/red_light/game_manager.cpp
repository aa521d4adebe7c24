/*
 * Takes a race from the first touch to the time-out. While the state is Prepare, update waits for
 * a held pointer and launches GameStarter; after the countdown that routine starts the clock, sets
 * the state to Running and starts the doll's cycle. When TimerStart runs out it ends a user's
 * runner that is still alive and raises killAll. The seed stream is static, so it carries on from
 * one manager to the next.
 */
#include "game/red_light/game_manager.h"

#include "engine/core/clock.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/rendering_settings.h"
#include "engine/tween/tween.h"
#include "game/ads/ad_manager.h"
#include "game/red_light/doll.h"
#include "game/red_light/main_player.h"
#include "game/red_light/player_ai.h"
#include "game/red_light/sound_manager.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace game {

void GameManager::awake() { Instance = recess::Ref<GameManager>(this); }

void GameManager::start() {
  recess::prefs::set_string("NextScene", "Sugar");
  recess::prefs::set_string("LastScene", "RunnerScene");

  // A finish in the previous race may have left the game running four times faster.
  recess::Time::set_time_scale(1);
  soundsClose = false;
  inGameRuntimeCanvas->game_object().set_active(false);
  startroutine = false;
  recess::rendering::set_vsync_count(0);
  recess::rendering::set_target_frame_rate(300);
  killAll = false;

  enemyObjects.clear();
  for (PlayerAI* ai : scene().find_objects_of_type<PlayerAI>()) enemyObjects.emplace_back(ai);

  // Special runners keep the label the scene gave them, and their place leaves a gap.
  int position = 1;
  for (const auto& ai : enemyObjects) {
    if (!ai->specialCharacter) ai->playerNumber->text = std::to_string(position);
    ++position;
  }

  playerCounts = static_cast<std::int32_t>(enemyObjects.size());
  gamefieldCharacters = playerCounts;
  PlayerCounts->text = "Players\n" + std::to_string(playerCounts);
  // No count just taken from the list can equal -1, so the first Running frame rewrites the label
  // and drops the "Players" heading.
  shownCount_ = -1;
  Levelname->text = std::to_string(StoredLevel());
}

void GameManager::update() {
  if (gameState == Enums::Prepare) {
    // The state stays Prepare through the whole countdown and the pointer may be held for many
    // frames; startroutine keeps a second GameStarter from being launched.
    if (recess::Input::pointer_held() && !startroutine) {
      start_routine(GameStarter());
      startroutine = true;
      onlyStart->set_active(false);
    }
  }
  if (gameState == Enums::Running && playerCounts != shownCount_) {
    PlayerCounts->text = std::to_string(playerCounts);
    shownCount_ = playerCounts;
  }
}

recess::Routine GameManager::GameStarter() {
  const recess::Ref<recess::AudioSource> music = SoundManager::Instance->StartMusic;
  // The fade takes 3.2 s and the waits below add up to 3.5 s, so the music is already silent when
  // it is stopped.
  recess::tween::value(game_object(), 1.0f, 0.0f, 3.2f, [music](float v) {
    if (music) music->volume = v;
  });
  blackBg->game_object().set_active(true);
  countdown->text = "3";
  co_await recess::wait(1.0f);
  countdown->text = "2";
  co_await recess::wait(1.0f);
  countdown->text = "1";
  co_await recess::wait(1.0f);
  countdown->text = "冲!";
  co_await recess::wait(0.5f);

  blackBg->game_object().set_active(false);
  start_routine(TimerStart());
  countdown->text = "";
  SoundManager::Instance->StartMusic->stop();
  // Must come before the doll's routine starts: DollRoutine tests for Running first and would end
  // at once.
  gameState = Enums::Running;
  inGameRuntimeCanvas->game_object().set_active(true);
  Doll& watcher = *doll;
  watcher.start_routine(watcher.DollRoutine());
}

std::string GameManager::ClockText(int seconds) {
  char text[16];
  // 89 gives "01:29". Sixteen characters hold the result for every int, as the minutes take at
  // most eight digits and a sign.
  std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
  return text;
}

recess::Routine GameManager::TimerStart() {
  int counter = 90;
  for (;;) {
    // Counting down before showing makes 01:29 the first text. 00:00 appears after 89 waits and
    // stays for one more, so the loop lasts 90 waits of a second.
    --counter;
    timer->text = ClockText(counter);
    co_await recess::wait(1.0f);
    if (counter <= 0) break;
  }
  const recess::Ref<MainPlayer> player = MainPlayer::Instance;
  // The reference can be empty and the runner may no longer be Alive, so both are tested before
  // its Destroyer is started.
  if (player && player->characterState == Enums::Alive) player->start_routine(player->Destroyer());
  killAll = true;
}

void GameManager::FinishGame(const std::string& sceneName) {
  recess::SceneManager::get().load(sceneName);
}

void GameManager::RestartGame() { recess::SceneManager::get().load(1); }

std::int32_t GameManager::StoredLevel() { return recess::prefs::get_int_in("LevelName", 1, 1, kHighestLevel); }

void GameManager::NextState() {
  recess::SceneManager::get().load(1);
  // The level read is within its range, so the next one is too (the highest one stays).
  recess::prefs::set_int("LevelName", std::min(StoredLevel() + 1, kHighestLevel));
}

void GameManager::ShowAds() { adManager->ShowAd(); }

// Draws one seed from a private stream by swapping it into the global generator and restoring the
// caller's state afterwards. The clock value is stored on each call, but only the first call seeds
// the stream with it.
std::int32_t GameManager::GenerateSeed() {
  seedGeneratorSeed = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(recess::clock::now().ticks() & 0xffffffffu));
  const recess::RandomState saved = recess::random::state();
  if (!seedGeneratorInitialized) {
    recess::random::init_state(seedGeneratorSeed);
    seedGenerator = recess::random::state();
    seedGeneratorInitialized = true;
  }
  recess::random::set_state(seedGenerator);
  const std::int32_t seed = recess::random::range(std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max());
  // Saved after the draw, so that the next call continues the stream; saved earlier, it would
  // yield the same seed again.
  seedGenerator = recess::random::state();
  recess::random::set_state(saved);
  return seed;
}

}  // namespace game
