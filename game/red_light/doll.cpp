/*
 * Runs the red and green light cycle as a routine and keeps the indicators in step with it.
 * DollRoutine starts the tweens for a phase, then waits out that phase, with LookAt awaited in
 * between so that the turns add to the cycle: 5 + 0.3 + 3 + 0.3 = 8.6 s. The keys in update
 * trigger single turns or light changes beside it.
 */
#include "game/red_light/doll.h"

#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "game/red_light/game_manager.h"
#include "game/red_light/sound_manager.h"

#include <memory>

namespace game {

void Doll::start() { timers = {}; }

void Doll::update() {
  if (recess::Input::key_down('A')) start_routine(LookAt(Enums::Back));
  if (recess::Input::key_down('S')) start_routine(LookAt(Enums::Front));
  if (recess::Input::key_down('F')) LightChange(Enums::Red);
  if (recess::Input::key_down('G')) LightChange(Enums::Green);
}

void Doll::LightChange(Enums::Lights light) {
  if (light == Enums::Red) recess::tween::alpha(*redLight, 1.0f, 0.2f);
  else if (light == Enums::Green) recess::tween::alpha(*redLight, 0.0f, 0.2f);
}

void Doll::FillBar(float from, float to, float seconds) {
  const recess::Ref<recess::Image> bar = timerBar;
  // The callback keeps its own Ref and tests it, since the bar may be destroyed before the tween
  // ends.
  recess::tween::value(bar->game_object(), from, to, seconds, [bar](float v) {
    if (bar) bar->fill_amount = v;
  });
}

void Doll::SlideHead(int mark, float seconds) {
  const float x = headSavedPos[static_cast<std::size_t>(mark)]->transform().local_position().x;
  recess::tween::move_local_x(headImage->game_object(), x, seconds);
}

recess::Routine Doll::DollRoutine() {
  for (;;) {
    // Tested only at the top of a cycle, so one already under way plays to its end after the race
    // stops.
    if (GameManager::Instance->gameState != Enums::Running) break;
    recess::random::init_state(GameManager::Instance->GenerateSeed());
    // Both bounds are equal, so the wait is 5 s; the bar and head tweens below repeat that 5 and
    // must change with it.
    timers[0] = recess::random::range(5.0f, 5.0f);
    timers[2] = recess::random::range(3.0f, 3.0f);

    LightChange(Enums::Green);
    FillBar(0, 1, 5);
    SlideHead(1, 5);
    SoundManager::Instance->HeadCounting->play();
    co_await recess::wait(timers[0]);

    LightChange(Enums::Red);
    co_await LookAt(Enums::Back);
    SoundManager::Instance->Searching->play();
    // Bar and head are back at their start after 2 s, one second before the red wait ends.
    FillBar(1, 0, 2);
    SlideHead(0, 2);
    co_await recess::wait(timers[2]);
    co_await LookAt(Enums::Front);
  }
}

// Finishes only when the turn does, so a caller that awaits it resumes with the doll facing its
// new way. Back is yaw 180, the pose held during red.
recess::Routine Doll::LookAt(Enums::HeadDirection HeadDir) {
  SoundManager::Instance->Turning->play();
  const float yaw = HeadDir == Enums::Back ? 180.0f : 0.0f;
  // Owned by this turn alone, so that a shortcut's turn cannot end the cycle's.
  const auto done = std::make_shared<bool>(false);
  recess::tween::rotate(game_object(), {0, yaw, 0}, 0.3f).on_complete([done] { *done = true; });
  while (!*done) co_await recess::next_frame();
}

}  // namespace game
