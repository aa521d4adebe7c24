/*
 * Deals marbles and stages the ending as a chain of delayed steps. Starting the match draws the
 * opponent's straight throws and deals once; later deals, count changes and the finish check are
 * separate calls. Dealing to the opponent also schedules its throw. The ending runs from
 * FinishGame() through Shoot() and ShowShot() to LoadResult(), and isWin must be settled before it
 * begins. Callbacks hold a Ref to the controller and test it before going on.
 */
#include "game/marbles/game_manager_m.h"

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "game/marbles/line_manager_m.h"
#include "game/marbles/player_m.h"
#include "game/marbles/sound_manager_m.h"

#include <algorithm>
#include <string>

namespace game {

using namespace recess;

void GameManager_M::start() { SetLevel(); }

// Labels are refreshed every frame because the hole and the line change the score fields directly,
// without any notice.
void GameManager_M::update() {
  playerScoreText->text = std::to_string(playerScore);
  enemyScoreText->text = std::to_string(enemyScore);
}

// Picks marble counts, not throw numbers: drawing 3 and then 7 makes the opponent throw straight
// when 7 and when 3 marbles are left. With an empty enemyTurns nothing is drawn and the deal still
// happens. Values are appended, so another call would add to the earlier picks.
void GameManager_M::SetLevel() {
  const int n = static_cast<int>(enemyTurns.size());
  int previous = 0;
  for (int i = 1; i <= succesfullAttemptNumber && n > 0; ++i) {
    // Two straight throws in a row would make the opponent look rigged; further apart is fine.
    // A list with nothing but the previous value could never be redrawn: stop there instead of
    // hanging the scene.
    if (i > 1 && std::none_of(enemyTurns.begin(), enemyTurns.end(),
                              [previous](int v) { return v != previous; }))
      break;
    int index = random::range(0, n);
    if (i > 1)
      while (enemyTurns[static_cast<std::size_t>(index)] == previous) index = random::range(0, n);
    previous = enemyTurns[static_cast<std::size_t>(index)];
    attemptsWillBeSuccesfull.push_back(previous);
  }
  GiveMarble();
}

// Reads the turn flag, so that must be set before the call. With no marbles left it only refreshes
// the label and leaves the input flag as it was.
void GameManager_M::GiveMarble() {
  if (marbleCount >= 1) {
    const bool users = lineManager->isPlayersTurn;
    if (users) player->AppearArrow(false);
    const Template& prefab = users ? marblePrefab : marbleEnemyPrefab;
    GameObject& marble =
        scene().instantiate(prefab, marblePoint->transform().position(), Quat{1, 0, 0, 0});
    soundManager->kesedenCikarir->play();
    player->currentMarble = Ref<GameObject>(&marble);
    player->currentMarbleRigi = Ref<Rigidbody>(marble.get_component<Rigidbody>());
    isInputActive = true;
    if (!users) {
      // Input stays closed during the opponent's turn, and the two-second wait leaves the new
      // marble in view before it is thrown.
      isInputActive = false;
      Ref<GameManager_M> self(this);
      tween::delayed_call(game_object(), 2.0f, [self] {
        if (self) self->EnemyThrow();
      });
    }
  }
  marbleCountText->text = std::to_string(marbleCount);
}

void GameManager_M::EnemyThrow() {
  // Hole_M picks the side by tag, so the tag has to be in place before the marble can reach the
  // hole.
  player->currentMarble->set_tag("EnemyMarble");
  const bool straight = std::find(attemptsWillBeSuccesfull.begin(), attemptsWillBeSuccesfull.end(),
                                  marbleCount) != attemptsWillBeSuccesfull.end();
  // The drawn counts matter only in the hole game; with a line, every opponent throw takes the
  // random path below.
  if (straight && !lineManager->line) {
    player->ThrowTheMarble({0, 850, 0});
    return;
  }
  const float x = static_cast<float>(random::range(-250, 250));
  const float y = static_cast<float>(random::range(700, 1000));
  player->ThrowTheMarble({x, y, 0});
}

// Deals nothing: GiveMarble() is a separate call and uses the count left here.
void GameManager_M::ReduceMarble() {
  --marbleCount;
  marbleCountText->text = std::to_string(marbleCount);
  MarbleCountAnimation();
}

void GameManager_M::MarbleCountAnimation() {
  GameObject& label = marbleCountText->game_object();
  Ref<GameObject> target(&label);
  // The shrink starts only when the growth completes, so the two never pull on the scale together;
  // the label is back at 1 after 0.3 s.
  tween::scale(label, {1.5f, 1.5f, 1.5f}, 0.2f).ease(Ease::InOutBounce).on_complete([target] {
    if (target) tween::scale(*target, {1, 1, 1}, 0.1f);
  });
}

void GameManager_M::CheckForHoleFinish() {
  // Compares the current tallies: 4 to 3 is a win, 3 to 4 a loss, and 3 to 3 leaves isWin as it
  // was.
  if (playerScore > enemyScore) {
    isWin = true;
  } else if (playerScore < enemyScore) {
    isWin = false;
  } else {
    // A draw is played out with a fresh bag of marbles.
    marbleCount = 10;
  }
  isFinished = true;
}

void GameManager_M::FinishGame() {
  Ref<GameManager_M> self(this);
  tween::rotate(*badGuy, {0, -135, 0}, 0.2f).on_complete([self] {
    if (self) self->Shoot();
  });
}

void GameManager_M::Shoot() {
  gun->transform().set_local_position(gunPositionObj->transform().position());
  gun->transform().set_local_rotation(gunPositionObj->transform().rotation());
  badGuy->get_component<Animator>()->set_trigger("Shoot");
  soundManager->shoot->play();
  Ref<GameManager_M> self(this);
  tween::delayed_call(game_object(), 0.5f, [self] {
    if (self) self->ShowShot();
  });
}

void GameManager_M::ShowShot() {
  // Built where the template puts it, so the flash keeps the template's own world rotation.
  GameObject& flash = scene().instantiate(muzzleFlash, nullptr);
  flash.transform().set_position(gunTip->transform().position());
  // Attached after it is placed, keeping its world position, so the flash stays at the tip and
  // follows the gun.
  flash.transform().set_parent(&gunTip->transform(), true);
  flash.transform().set_local_rotation(Quat{0, 0, -1, 0});
  GameObject* loser = idlePlace->child(isWin ? 0 : 1);
  // A missing figure or animator only skips the death animation; the result still loads five
  // seconds later.
  if (loser)
    if (auto* animator = loser->get_component<Animator>()) animator->set_trigger("Dead");
  bloodParticle->play();
  Ref<GameManager_M> self(this);
  tween::delayed_call(game_object(), 5.0f, [self] {
    if (self) self->LoadResult();
  });
}

void GameManager_M::LoadResult() {
  if (isWin) {
    SceneManager::get().load("Win");
    soundManager->win->play();
  } else {
    SceneManager::get().load("Lose");
    soundManager->failed->play();
  }
}

void GameManager_M::Restart() {
  SceneManager& scenes = SceneManager::get();
  const int current = scenes.active_index();
  if (isWin) {
    // A win switches scenes: index 0 leads to 1, and 1 or higher leads to 0. A loss reloads the
    // current scene.
    scenes.load(current == 0 ? 1 : 0);
  } else {
    scenes.load(current);
  }
}

}  // namespace game
