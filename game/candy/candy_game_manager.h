// CandyGameManager: one play of the candy needle game. Tap to start, the camera swings over the
// table, the player picks a case, a tin drawn at random opens, and a 90-second countdown runs
// while the needle traces the shape. Owns both endings: completion ("Win" 3 s later) and failure
// by crack or time-out ("Lose" 10 s later). The other candy components reach it through
// `instance`, the newest controller created.
#pragma once

#include "engine/anim/animator.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

#include <vector>

namespace game {

class NeedleControll;

class CandyGameManager : public recess::Component {
 public:
  inline static recess::Ref<CandyGameManager> instance;

  recess::Ref<recess::Text> PlayerCountTmp;
  recess::Ref<recess::Text> TimeTmp;
  int timeCount = 90;
  recess::Ref<recess::GameObject> RedLinePanel;
  std::vector<recess::Ref<recess::GameObject>> Cups;
  recess::Ref<recess::GameObject> SelectedCup;
  recess::Ref<recess::Animator> RedManAnim;
  recess::Ref<recess::Animator> CharacterAnim;
  recess::Ref<recess::GameObject> Camera1;
  recess::Ref<recess::GameObject> Camera2;
  recess::Ref<recess::GameObject> Camera3;
  recess::Ref<recess::GameObject> Cam2Pos;
  recess::Ref<recess::GameObject> Cam3Pos;
  recess::Ref<recess::GameObject> TapToStart;
  recess::Ref<recess::GameObject> ChooseACase;
  recess::Ref<recess::GameObject> Hold;
  std::vector<recess::Ref<recess::GameObject>> Cases;
  bool IsGameEnd = false;
  std::vector<recess::Ref<recess::GameObject>> SugarPartical;

  void awake() override;
  void start() override;

  // Bound to the "TapToStart" control.
  void StartGame();
  void CaseColliderEnable(bool enable);
  void TutorialEnd();
  recess::Routine TimerStart();
  void CamChange();
  void CamChange2();
  void RandomCups();
  void LevelFail();
  void LevelEnd();
  void LevelFailPanelActive();
  // Bound to a replay control.
  void ReStart();
  recess::Routine Victory();
  recess::Routine Lost();
  void LevelComplete();

  // "MM : SS", each at least two digits.
  static std::string FormatTime(int seconds);

 private:
  // The needle of the drawn tin: the first child of its SelectCup's Needle object.
  NeedleControll& SelectedNeedle() const;
};

}  // namespace game
