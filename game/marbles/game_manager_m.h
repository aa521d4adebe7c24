// The marbles match: marbles left, both scores, whose input is open, the result. It deals every
// marble, plays the opponent's throws, decides the end of a hole game, and stages the end of
// every match: the guard turns, shoots the loser's waiting figure, and "Win" or "Lose" follows.
//
// One controller serves both variants; the scene's LineManager_M decides which runs. Without a
// line it is the hole game (scores are marbles lying in the hole); with one it is the line game
// (a point per pair of throws for the marble nearer the line).
#pragma once

#include "engine/fx/particles.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "game/marbles/play_area_m.h"

#include <vector>

namespace game {

class Player_M;
class LineManager_M;
class SoundManager_M;

class GameManager_M : public recess::Component {
 public:
  recess::Ref<SoundManager_M> soundManager;
  recess::Ref<Player_M> player;
  bool isInputActive = false;
  recess::Template marblePrefab;       // the user's marble, tagged "Marble", kinematic until thrown
  recess::Template marbleEnemyPrefab;  // the opponent's, tagged "EnemyMarble" just before its throw
  recess::Ref<recess::GameObject> marblePoint;
  int marbleCount = 10;  // both sides together; one less after every throw
  bool isWin = false;
  recess::Ref<LineManager_M> lineManager;
  recess::Ref<recess::Text> marbleCountText;
  int playerScore = 0;
  int enemyScore = 0;
  // Marble counts at which the opponent throws straight at the hole.
  std::vector<int> attemptsWillBeSuccesfull;
  int succesfullAttemptNumber = 2;
  // Child 0: the opponent's waiting figure; child 1: the user's. The loser's is shot.
  recess::Ref<recess::GameObject> idlePlace;
  recess::Ref<recess::GameObject> firstCamPos;
  recess::Ref<recess::GameObject> secondCamPos;
  recess::Ref<recess::GameObject> badGuy;
  recess::Ref<recess::Text> playerScoreText;
  recess::Ref<recess::Text> enemyScoreText;
  recess::Ref<recess::ParticleSystem> bloodParticle;
  bool isFinished = false;
  // With an even start count and the user first, these are the opponent's turns.
  std::vector<int> enemyTurns{1, 3, 5, 7, 9};
  recess::Ref<recess::GameObject> gunPositionObj;
  recess::Ref<recess::GameObject> gun;
  recess::Ref<recess::GameObject> gunTip;
  recess::Template muzzleFlash;
  // The pit's footprint: a marble that leaves it is out of play (set in the scene).
  PlayArea_M playArea;

  void start() override;
  void update() override;

  void SetLevel();
  void GiveMarble();
  void ReduceMarble();
  void MarbleCountAnimation();
  void CheckForHoleFinish();
  void FinishGame();
  // Bound to no control of the shipped scenes; kept for one that wants it.
  void Restart();

 private:
  void EnemyThrow();
  void Shoot();
  void ShowShot();
  void LoadResult();
};

}  // namespace game
