// Drives "SlapScene" frame by frame in-process, with the duel's components at hand and the log
// recorded with the time of each line.
#pragma once

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "game/slap_cards/slap_game_manager.h"
#include "game/slap_cards/slap_letter_trigger.h"
#include "scenes/scenes.h"
#include "support/scene_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace slap_test {

class SlapFixture : public test_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    recess::log::set_stderr(false);
    sink_ = recess::log::add_sink([this](recess::log::Level, std::string_view text) {
      lines_.emplace_back(now(), std::string(text));
    });
    loads_ = recess::SceneManager::get().on_loaded(
        [this](recess::Scene& s) { loaded_.emplace_back(now(), s.name()); });
    recess::random::init_state(5);
    load(scenes::build_list(), 2);
  }
  // A fresh duel in the same test.
  void reload() {
    lines_.clear();
    recess::SceneManager::get().load_now(2);
  }
  void TearDown() override {
    recess::SceneManager::get().remove_listener(loads_);
    recess::log::remove_sink(sink_);
    SceneFixture::TearDown();
  }

  game::SlapGameManager& gm() { return *game::SlapGameManager::Instance(); }
  recess::GameObject& object(const std::string& name) {
    recess::GameObject* o = scene().find_any(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  void press(recess::Vec2 at = {540, 960}) {
    recess::InputSnapshot in;
    in.pointer_down = in.pointer_held = true;
    in.pointer = at;
    step(1, in);
    recess::InputSnapshot up;
    up.pointer_up = true;
    up.pointer = at;
    step(1, up);
  }
  void key(char k) {
    recess::InputSnapshot in;
    in.press_key(k);
    step(1, in);
  }
  // Steps until the condition holds or `limit` seconds pass; the time it held, or -1.
  template <class F>
  double until(F&& f, double limit) {
    const double end = now() + limit;
    while (now() < end) {
      if (f()) return now();
      step();
    }
    return f() ? now() : -1;
  }
  double logged_at(const std::string& text, double after = -1) const {
    for (auto& [t, l] : lines_)
      if (l == text && t > after) return t;
    return -1;
  }
  int count_lines(const std::string& text) const {
    int n = 0;
    for (auto& [t, l] : lines_) n += l == text;
    return n;
  }
  // Through the intro to the chosen colour's aiming state.
  void choose(bool red) {
    run_seconds(2.5);
    if (red) gm().RedLetterButton();
    else gm().BlueLetterButton();
    ASSERT_GT(until([&] { return gm().enumStatus == game::SlapEnums::tasoScene; }, 2), 0);
  }
  // The blue card on its fifth attempt, the decisive one: aimed and thrown after 0.3 s of the
  // needle's swing. `stopped` is when the press that stopped the needle went down.
  void throw_decisively(double& stopped) {
    choose(false);
    gm().loseCount = 4;
    press();
    ASSERT_GT(until([&] { return gm().enumStatus == game::SlapEnums::strengthScene; }, 2.5), 0);
    run_seconds(0.3);
    press();
    stopped = now() - 2 / fps;
  }
  bool rival_flipped() {
    return gm().rivalTaso->child(1)->get_component<game::SlapLetterTrigger>()->winBool;
  }

  std::vector<std::pair<double, std::string>> lines_;
  std::vector<std::pair<double, std::string>> loaded_;
  int sink_ = 0, loads_ = 0;
};

}  // namespace slap_test
