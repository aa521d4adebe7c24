/*
 * Runs the candy round as a chain of tweens, delayed calls and routines, each stage starting the
 * next. StartGame leads to the case choice, RandomCups draws the tin and starts the countdown, and
 * the round ends in LevelComplete or LevelFail. SelectedCup must be set before the countdown runs,
 * since failing reaches the needle through it. Both endings set IsGameEnd, which stops the
 * countdown at its next pass.
 */
#include "game/candy/candy_game_manager.h"

#include "engine/core/random.h"
#include "engine/fx/particles.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "game/candy/needle_controll.h"
#include "game/candy/required.h"
#include "game/candy/select_cup.h"
#include "game/candy/sugar_sound.h"

#include <cstdio>

namespace game {

using namespace recess;

void CandyGameManager::awake() { instance = Ref<CandyGameManager>(this); }

void CandyGameManager::start() {
  // Stored on entry, so the key already names the following game however this round ends.
  prefs::set_string("NextScene", "MarbleGame_2");
  prefs::set_string("LastScene", "Sugar");
  // A player count from 0 to nine digits; a stored value outside reads as the nearest end.
  PlayerCountTmp->text = "玩家:" + std::to_string(prefs::get_int_in("TotalPlayerCount", 55, 0, 999999999));
}

std::string CandyGameManager::FormatTime(int seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d : %02d", seconds / 60, seconds % 60);
  return buf;
}

void CandyGameManager::StartGame() {
  TapToStart->set_active(false);
  CharacterAnim->set_enabled(true);
  tween::move(*Camera1, Camera2->transform().position(), 2.0f);
  Ref<CandyGameManager> self(this);
  // The cases become clickable only when the camera has finished turning, so a tap during the
  // two-second swing picks nothing through these colliders.
  tween::rotate(*Camera1, Cam2Pos->transform().euler_angles_world(), 2.0f).on_complete([self] {
    self->ChooseACase->set_active(true);
    self->CaseColliderEnable(true);
  });
}

void CandyGameManager::CaseColliderEnable(bool enable) {
  for (auto& c : Cases) Required(c->get_component<BoxCollider>()).set_enabled(enable);
}

void CandyGameManager::TutorialEnd() { Hold->set_active(false); }

// Goes through the drawn tin, not NeedleControll::instance, so it also finds a needle that has not
// been enabled yet.
NeedleControll& CandyGameManager::SelectedNeedle() const {
  GameObject& needle = *Required(SelectedCup->get_component<SelectCup>()).Needle;
  GameObject& first = Required(needle.child(0));
  return Required(first.get_component<NeedleControll>());
}

// Counts before it waits: from 90 the first pass shows "01 : 29" at once, "00 : 00" appears after
// 89 s, and the next pass, at 90 s, fails the round. That leaves the last second playable.
Routine CandyGameManager::TimerStart() {
  for (;;) {
    if (timeCount < 0 || IsGameEnd) break;
    if (timeCount == 0) {
      LevelFail();
      SelectedNeedle().ResetValue();
    }
    if (timeCount >= 1) {
      --timeCount;
      TimeTmp->text = FormatTime(timeCount);
    }
    co_await wait(1.0f);
  }
}

void CandyGameManager::RandomCups() {
  ChooseACase->set_active(false);
  const int index = random::range(0, static_cast<int>(Cups.size()));
  // at() throws when Cups is empty instead of reading past the list.
  SelectedCup = Cups.at(static_cast<std::size_t>(index));
  SelectedCup->set_active(true);
  Required(SelectedCup->get_component<SelectCup>()).OpenCup();
  start_routine(TimerStart());
}

// Reached from a crack or from the time-out. The delays add up: LevelEnd after 2 s,
// LevelFailPanelActive 5 s later and the "Lose" scene 3 s after that, 10 s in all.
void CandyGameManager::LevelFail() {
  IsGameEnd = true;
  SelectedNeedle().Partical->stop();
  Ref<CandyGameManager> self(this);
  tween::delayed_call(game_object(), 2.0f, [self] { self->LevelEnd(); });
}

void CandyGameManager::LevelEnd() {
  CharacterAnim->set_bool("Sit", false);
  RedLinePanel->set_active(false);
  SelectedCup->set_active(false);
  CamChange();
  Ref<CandyGameManager> self(this);
  tween::delayed_call(game_object(), 5.0f, [self] { self->LevelFailPanelActive(); });
}

void CandyGameManager::CamChange() {
  tween::move(*Camera1, Camera3->transform().position(), 2.0f);
  Ref<Animator> guard = RedManAnim;
  // The guard fires only once the camera has arrived, about 4 s after the failure;
  // LevelFailPanelActive clears the flag some 3 s later.
  tween::rotate(*Camera1, Cam3Pos->transform().euler_angles_world(), 2.0f).on_complete([guard] {
    guard->set_bool("Shoot", true);
  });
}

// Same camera move as CamChange but without the shot, for the winning side; its 2.5 s fit inside
// Victory's 3 s wait.
void CandyGameManager::CamChange2() {
  tween::move(*Camera1, Camera3->transform().position(), 2.5f);
  tween::rotate(*Camera1, Cam3Pos->transform().euler_angles_world(), 2.5f);
}

void CandyGameManager::LevelFailPanelActive() {
  SugarSound::instance->Loseplay();
  start_routine(Lost());
  RedManAnim->set_bool("Shoot", false);
}

Routine CandyGameManager::Lost() {
  co_await wait(3.0f);
  SceneManager::get().load("Lose");
}

Routine CandyGameManager::Victory() {
  co_await wait(3.0f);
  SceneManager::get().load("Win");
}

void CandyGameManager::ReStart() { SceneManager::get().load("Sugar"); }

void CandyGameManager::LevelComplete() {
  start_routine(Victory());
  CamChange2();
  IsGameEnd = true;
  NeedleControll::instance->ResetValue();
  SugarPartical.clear();
  // Gathered afresh by tag and hidden before the finished shape is switched on, so the shape shows
  // even if it carries the tag too.
  for (GameObject* o : scene().find_all_with_tag("in")) SugarPartical.emplace_back(o);
  for (auto& o : SugarPartical) o->set_active(false);

  GameObject& shape = *NeedleControll::instance->inSugar;
  shape.set_active(true);
  // Detached before the tin is hidden, so that hiding the tin cannot hide the shape with it.
  shape.transform().set_parent(nullptr, true);
  SelectedCup->set_active(false);
  tween::move(shape, {0, 4.52f, -0.38f}, 1.0f);
  Ref<GameObject> lifted(&shape);
  Ref<Animator> character = CharacterAnim;
  tween::rotate(shape, {-20, 0, 0}, 1.0f).on_complete([lifted, character] {
    lifted->set_active(false);
    character->set_bool("Dance", true);
    SugarSound::instance->Winplay();
  });
}

}  // namespace game
