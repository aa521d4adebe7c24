// GameManager: runs one race. It writes the scene chain keys, numbers and counts the computer
// runners, waits for the first touch, plays the countdown, starts the doll and the 90-second
// clock, keeps the count label current and, at the time-out, has every runner still on the field
// shot. It also owns the seed stream the doll and the computer runners reseed the global
// generator from; the stream lives across races. The user's runner decides the result.
#pragma once

#include "engine/core/random.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui.h"
#include "game/shell/enums.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class AdManager;
class Doll;
class PlayerAI;

class GameManager : public recess::Component {
 public:
  Enums::GameState gameState = Enums::Prepare;
  recess::Ref<Doll> doll;
  bool killAll = false;
  recess::Ref<recess::Text> PlayerCounts;
  std::int32_t playerCounts = 0;
  recess::Ref<recess::Image> blackBg;
  recess::Ref<recess::Text> countdown;
  recess::Ref<recess::Text> Levelname;
  recess::Ref<recess::Canvas> inGameRuntimeCanvas;
  recess::Ref<recess::GameObject> onlyStart;
  recess::Ref<AdManager> adManager;
  std::int32_t gamefieldCharacters = 0;
  bool soundsClose = false;
  std::vector<recess::Ref<PlayerAI>> enemyObjects;
  bool startroutine = false;
  inline static recess::Ref<GameManager> Instance;
  recess::Ref<recess::Text> timer;
  inline static recess::RandomState seedGenerator{};
  inline static std::int32_t seedGeneratorSeed = 0;
  inline static bool seedGeneratorInitialized = false;

  void awake() override;
  void start() override;
  void update() override;

  recess::Routine GameStarter();
  recess::Routine TimerStart();
  void FinishGame(const std::string& sceneName);
  // Bound to the pause panel's "Restart" control.
  void RestartGame();
  // Bound to the pause panel's "NextLevel" control.
  void NextState();
  // "LevelName", the race level shown and raised by NextState: from 1 (the default) to
  // kHighestLevel, nine digits on the label; a stored value outside reads as the nearest end.
  static constexpr std::int32_t kHighestLevel = 999999999;
  static std::int32_t StoredLevel();
  void ShowAds();
  std::int32_t GenerateSeed();

  // The race clock's text for a count of seconds left: "MM:SS".
  static std::string ClockText(int seconds);

 private:
  // The count the label shows during the race (-1: not yet shown); it is rewritten on a change.
  std::int32_t shownCount_ = -1;
};

}  // namespace game
