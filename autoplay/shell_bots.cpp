// Bots for the shell's scenes: press "Play" on the openers, "Next" on the result screens (and
// "Replay" now and then, as players do), and the result controls of stand-in mini-games.
#include "autoplay/bot.h"

#include "engine/scene/scene_manager.h"

#include <functional>
#include <map>

namespace autoplay {

using namespace recess;

namespace {

// Waits a moment, as a person reading the screen would, then taps one control once.
class TapOnceBot : public Bot {
 public:
  TapOnceBot(std::string control, double after) : control_(std::move(control)), after_(after) {}
  void act(Scene& scene, double t, InputSnapshot& in) override {
    if (!done_ && t >= after_) done_ = tap_control(scene, pointer_, control_);
    pointer_.apply(in);
  }

 private:
  std::string control_;
  double after_;
  bool done_ = false;
};

class ResultBot : public Bot {
 public:
  void act(Scene& scene, double t, InputSnapshot& in) override {
    if (!done_ && t >= 2.5) {
      // One replay in five scene loads, decided without the game's generator so that its own
      // draws stay as they would be without the bot.
      const bool replay = SceneManager::get().loads() % 5 == 0;
      done_ = tap_control(scene, pointer_, replay ? "Replay" : "Next");
    }
    pointer_.apply(in);
  }

 private:
  bool done_ = false;
};

}  // namespace

std::unique_ptr<Bot> make_shell_bot(const std::string& scene_name) {
  if (scene_name == "Splash" || scene_name == "NewScenesComing")
    return std::make_unique<TapOnceBot>("Play", 1.0);
  if (scene_name == "Win" || scene_name == "Lose") return std::make_unique<ResultBot>();
  return nullptr;
}

}  // namespace autoplay
