// Drives the race scene frame by frame in-process, with a crowd of the test's choosing, and
// speaks the player's gestures: the first touch, holding and releasing the joystick.
#pragma once

#include "engine/core/clock.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "game/red_light/camera_controll.h"
#include "game/red_light/doll.h"
#include "game/red_light/game_manager.h"
#include "game/red_light/main_player.h"
#include "game/red_light/player_ai.h"
#include "game/red_light/sound_manager.h"
#include "scenes/red_light/scene.h"
#include "scenes/scenes.h"
#include "support/scene_fixture.h"

#include <functional>
#include <memory>
#include <vector>

namespace red_light_test {

using game::Enums;

class RaceFixture : public test_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    recess::Screen::set_size(1080, 1920);
    recess::clock::set(std::make_unique<recess::VirtualClock>(
        *recess::LocalDateTime::parse("2024-05-01T10:00:00")));
  }
  void TearDown() override {
    SceneFixture::TearDown();
    recess::Time::reset();
  }

  // Builds the race at build position 1, as the game's list has it, with `layout`'s crowd.
  void load_race(scenes::RaceLayout layout) {
    auto list = scenes::build_list();
    list[1].second = [layout](recess::Scene& s) { scenes::build_race(s, layout); };
    load(std::move(list), 1);
    step();
  }

  game::GameManager& manager() { return *game::GameManager::Instance; }
  game::MainPlayer& player() { return *game::MainPlayer::Instance; }
  game::Doll& doll() { return *manager().doll; }
  std::vector<game::PlayerAI*> crowd() { return scene().find_objects_of_type<game::PlayerAI>(); }
  float doll_yaw() { return doll().transform().euler_angles_world().y; }
  double time() const { return recess::Time::time(); }

  static recess::InputSnapshot pointer(bool down, bool held, bool up, recess::Vec2 at) {
    recess::InputSnapshot in;
    in.pointer_down = down;
    in.pointer_held = held;
    in.pointer_up = up;
    in.pointer = at;
    return in;
  }
  // A touch in the upper half of the screen, away from the joystick and the pause control.
  void touch() {
    step(1, pointer(true, true, false, {540, 1300}));
    step(1, pointer(false, false, true, {540, 1300}));
  }
  // The time of the frame in which the race starts, touching first. Returns a frame later,
  // once the runner has shown the joystick.
  double start_race() {
    touch();
    step_until([&] { return manager().gameState == Enums::Running; }, 5);
    const double start = time();
    step();
    return start;
  }
  void press_joystick() { step(1, pointer(true, true, false, {540, 400})); }
  // Holding the handle straight up: full speed ahead.
  void hold_joystick(int frames = 1) { step(frames, pointer(false, true, false, {540, 560})); }
  void release_joystick() { step(1, pointer(false, false, true, {540, 560})); }

  // Steps until `done` holds after a frame, for at most `seconds`; false if it never did.
  bool step_until(const std::function<bool()>& done, double seconds,
                  const recess::InputSnapshot& in = {}) {
    const int frames = static_cast<int>(seconds * fps + 0.5);
    for (int i = 0; i < frames; ++i) {
      step(1, in);
      if (done()) return true;
    }
    return false;
  }
  bool in_scene(const char* name) { return recess::SceneManager::get().active_name() == name; }
};

}  // namespace red_light_test
