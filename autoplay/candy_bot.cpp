// The candy mini-game's bot: taps to start, picks the middle case once the prompt asks for one,
// and once the needle shows traces in presses of 2 s with short rests, well under the 2.5 s at
// which the warning starts, until the shape comes out.
#include "autoplay/bot.h"

#include "engine/scene/game_object.h"

namespace autoplay {

using namespace recess;

namespace {

class CandyBot : public Bot {
 public:
  void act(Scene& scene, double t, InputSnapshot& in) override {
    if (!started_) {
      started_ = tap_control(scene, pointer_, "TapToStart", 0.0f);
    } else if (!picked_) {
      if (scene.find("ChooseACase") && !pointer_.busy()) {
        if (auto at = locate(scene, "Case1")) {
          pointer_.tap(*at);
          picked_ = true;
        }
      }
    } else if (needle_shown(scene) || pointer_.held()) {
      trace(t);
    }
    pointer_.apply(in);
  }

 private:
  static constexpr double kPress = 2.0;
  static constexpr double kRest = 0.25;

  static bool needle_shown(Scene& scene) {
    GameObject* tip = scene.find("NeedleTip");
    return tip != nullptr;
  }

  void trace(double t) {
    if (pointer_.busy()) return;
    const Vec2 centre{540, 960};
    if (!pointer_.held() && t >= next_press_) {
      pointer_.press(centre);
      release_at_ = t + kPress;
    } else if (pointer_.held() && t >= release_at_) {
      pointer_.release();
      next_press_ = t + kRest;
    }
  }

  bool started_ = false;
  bool picked_ = false;
  double release_at_ = 0;
  double next_press_ = 0;
};

}  // namespace

std::unique_ptr<Bot> make_candy_bot(const std::string& scene_name) {
  if (scene_name != "Sugar") return nullptr;
  return std::make_unique<CandyBot>();
}

}  // namespace autoplay
