/*
 * Runs the doll's light cycle and its turns. DollRoutine paces the phases with waits, leaves the
 * indicator tweens running beside them, and awaits each LookAt so that a turn ends before the next
 * phase starts. LookAt only records the turn in turn_; update and fixed_update both pose the doll
 * from it through TurnTo, each with its own clock.
 */
#include "game/red_light/doll.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "game/red_light/game_manager.h"
#include "game/red_light/sound_manager.h"

#include <algorithm>

namespace game {

void Doll::start() { timers = {}; }

void Doll::update() {
  TurnTo(recess::Time::time());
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
    // Tested only between cycles, so a state change midway does not cut the current cycle short.
    if (GameManager::Instance->gameState != Enums::Running) break;
    recess::random::init_state(GameManager::Instance->GenerateSeed());
    // Equal bounds make this 5 s; the bar and head tweens below repeat the 5 as a literal, so
    // change them together.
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
    FillBar(1, 0, 2);
    SlideHead(0, 2);
    co_await recess::wait(timers[2]);
    co_await LookAt(Enums::Front);
  }
}

namespace {
constexpr float kTurnSeconds = 0.3f;
}  // namespace

void Doll::fixed_update() { TurnTo(recess::Time::fixed_time()); }

void Doll::TurnTo(double t) {
  if (!turn_.active) return;
  // Computed from the start time, not accumulated, so both updates can call it. At 0.15 s f is
  // 0.5, and a turn from 0 to 180 stands at 90.
  const double f = std::clamp((t - turn_.start) / kTurnSeconds, 0.0, 1.0);
  transform().set_rotation(recess::euler(turn_.from + (turn_.to - turn_.from) * static_cast<float>(f)));
}

recess::Routine Doll::LookAt(Enums::HeadDirection HeadDir) {
  SoundManager::Instance->Turning->play();
  const float yaw = HeadDir == Enums::Back ? 180.0f : 0.0f;
  // Each angle turns the shorter way, from where the doll faces now; a later turn (a shortcut)
  // takes over from this one.
  const recess::Vec3 from = transform().euler_angles_world();
  const recess::Vec3 target{0, yaw, 0};
  turn_.from = from;
  // The end may pass 360: from 350 to a target of 0 the difference is +10, so the turn runs to
  // 360.
  for (int i = 0; i < 3; ++i) turn_.to[i] = from[i] + recess::delta_angle(from[i], target[i]);
  turn_.start = recess::Time::time() - recess::Time::lateness();
  turn_.active = true;
  const std::uint32_t mine = ++turn_.id;
  co_await recess::wait(kTurnSeconds);
  // A newer LookAt has raised the id and owns turn_ now. Otherwise set the end pose, which the
  // last update may not have reached.
  if (turn_.id == mine) {
    TurnTo(turn_.start + kTurnSeconds);
    turn_.active = false;
  }
}

}  // namespace game
