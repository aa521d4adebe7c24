// The race's bot: touches the start prompt, then runs on every green light by dragging the
// joystick straight up, and lets go well before the doll turns. It reads the light as a player
// does: the red overlay and the timer bar that fills during green.
#include "autoplay/bot.h"
#include "engine/core/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui.h"

namespace autoplay {

namespace {

using namespace recess;

class RaceBot final : public Bot {
 public:
  void act(Scene& scene, double /*t*/, InputSnapshot& in) override {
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
  bool green(Scene& scene) {
    const Image* red = shown(scene, "RedLight", overlay_);
    const Image* fill = shown(scene, "TimerBar", bar_);
    return red && fill && red->color.a < 0.05f && fill->fill_amount < 0.85f;
  }

  // The image is looked up by name once per scene and kept: searching the scene every frame
  // cost more than the rest of the race's bot. It counts only while its object is shown, as a
  // search of the shown objects would have it.
  static const Image* shown(Scene& scene, const char* name, Ref<Image>& kept) {
    if (!kept) {
      GameObject* o = scene.find_any(name);
      if (!o) return nullptr;
      kept = Ref<Image>(o->get_component<Image>());
    }
    const Image* image = kept.get();
    return image && image->game_object().active_in_hierarchy() ? image : nullptr;
  }

  Ref<Image> overlay_, bar_;
  bool started_ = false;
};

}  // namespace

std::unique_ptr<Bot> make_red_light_bot(const std::string& scene_name) {
  if (scene_name != "RunnerScene") return nullptr;
  return std::make_unique<RaceBot>();
}

}  // namespace autoplay
