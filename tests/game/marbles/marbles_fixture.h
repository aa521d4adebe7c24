// Drives a marbles scene frame by frame with its real physics: swipes, waits, and the match's
// components at hand.
#pragma once

#include "engine/core/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "game/marbles/game_manager_m.h"
#include "game/marbles/line_manager_m.h"
#include "game/marbles/player_m.h"
#include "scenes/scenes.h"
#include "support/scene_fixture.h"

#include <string>
#include <vector>

namespace marbles_test {

class MarblesFixture : public test_support::SceneFixture {
 protected:
  // Builds the whole build list and starts in `name`.
  void open(const std::string& name, int seed = 1) {
    recess::random::init_state(seed);
    auto list = scenes::build_list();
    int at = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].first == name) at = static_cast<int>(i);
    load(std::move(list), at);
    step();  // start hooks: the first marble is dealt
  }
  game::GameManager_M& gm() { return *scene().find_object_of_type<game::GameManager_M>(); }
  game::Player_M& player() { return *scene().find_object_of_type<game::Player_M>(); }
  game::LineManager_M& lines() { return *scene().find_object_of_type<game::LineManager_M>(); }

  // A press at `from`, held for a frame, released at from + d.
  void swipe(recess::Vec2 d, recess::Vec2 from = {540, 400}) {
    recess::InputSnapshot in;
    in.pointer = from;
    in.pointer_down = in.pointer_held = true;
    step(1, in);
    in = {};
    in.pointer = from;
    in.pointer_held = true;
    step(1, in);
    in = {};
    in.pointer = from + d;
    in.pointer_up = true;
    in.pointer_delta = d;
    step(1, in);
  }
  std::vector<recess::GameObject*> marbles(const std::string& tag) {
    return scene().find_all_with_tag(tag);
  }
};

}  // namespace marbles_test
