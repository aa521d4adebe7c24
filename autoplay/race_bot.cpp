// The race's bot: touches the start prompt, then runs on every green light by dragging the
// joystick straight up, and lets go well before the doll turns. It reads the light as a player
// does: the red overlay and the timer bar that fills during green.
#include "autoplay/bot.h"
#include "engine/core/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

namespace autoplay {

namespace {

using namespace recess;

class RaceBot final : public Bot {
 public:
  void act(Scene& scene, double t, InputSnapshot& in) override {
    (void)t;
    if (!started_) {
      started_ = tap_control(scene, pointer_, "OnlyStart", 0.5f);
    } else if (pointer_.held()) {
      if (!green(scene)) pointer_.release();
    } else if (!pointer_.busy() && green(scene)) {
      // Down in the joystick's area, then straight up past the handle's reach: full speed ahead.
      if (auto area = locate(scene, "Joystick")) {
        const float reach = 0.12f * static_cast<float>(Screen::height());
        pointer_.press(*area - Vec2{0, reach});
        pointer_.move(*area);
      }
    }
    pointer_.apply(in);
  }

 private:
  // Green, and far enough from its end: the overlay has faded and the bar is not yet near full
  // (it fills over the 5 s of green, so 0.85 leaves three quarters of a second to stop in).
  static bool green(Scene& scene) {
    GameObject* overlay = scene.find("RedLight");
    GameObject* bar = scene.find("TimerBar");
    if (!overlay || !bar) return false;
    const Image* red = overlay->get_component<Image>();
    const Image* fill = bar->get_component<Image>();
    return red && fill && red->color.a < 0.05f && fill->fill_amount < 0.85f;
  }

  bool started_ = false;
};

}  // namespace

std::unique_ptr<Bot> make_race_bot(const std::string& scene_name) {
  if (scene_name != "RunnerScene") return nullptr;
  return std::make_unique<RaceBot>();
}

}  // namespace autoplay
