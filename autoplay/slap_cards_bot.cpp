// The slap-card duel's bot. It plays as a person watching the screen does: picks a colour once
// the buttons have slid in, taps while the aim marker is near the middle of the rival's card,
// and taps again when the strength needle stands close to upright. The duel is won by the fifth
// attempt at the latest, and the race follows.
#include "autoplay/bot.h"

#include "engine/core/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

#include <algorithm>
#include <cmath>

namespace autoplay {

using namespace recess;

namespace {

class SlapBot : public Bot {
 public:
  void act(Scene& scene, double t, InputSnapshot& in) override {
    if (!chosen_ && t >= 2.6) chosen_ = tap_control(scene, pointer_, "RedLetter");
    else if (chosen_ && !pointer_.busy()) look(scene);
    pointer_.apply(in);
  }

 private:
  void look(Scene& scene) {
    const Vec2 middle{static_cast<float>(Screen::width()) / 2,
                      static_cast<float>(Screen::height()) / 2};
    if (GameObject* meter = scene.find("StrengthMeter")) {
      auto pivot = locate(scene, "NeedlePivot");
      auto tip = locate(scene, "NeedleTip");
      if (!pivot || !tip || !meter->active_in_hierarchy()) return;
      const Vec2 d = *tip - *pivot;
      const float tilt = std::atan2(d.x, d.y) * 57.2957795f;
      if (std::abs(tilt) < 3.0f || as_close_as_it_comes(tilt)) {
        pointer_.tap(middle);
        needle_ = {};
      }
      return;
    }
    needle_ = {};
    GameObject* rival = scene.find_with_tag("rival");
    auto marker = locate(scene, "Marker");
    if (!rival || !marker) return;
    auto card = ui::screen_center(scene, *rival);
    // The top view shows the card about 600 pixels across: within 60 of its middle is a clean hit.
    if (card && glm::length(*marker - *card) < 60.0f) pointer_.tap(middle);
  }

  // At a low frame rate the needle jumps by more than the upright band between two frames, and
  // its swing can fall on the same few angles every time, none of them inside the band: waiting
  // for the band waits for ever. So the bot watches two swings past upright, remembers the
  // nearest angle it saw, and then stops the needle there.
  bool as_close_as_it_comes(float tilt) {
    Needle& n = needle_;
    if (n.seen && (tilt < 0) != (n.last < 0)) ++n.crossings;
    n.seen = true;
    n.last = tilt;
    if (n.crossings >= 2 && std::abs(tilt) <= n.closest + 0.5f) return true;
    // Counted from the first crossing on: the needle starts from where it last stopped.
    if (n.crossings >= 1) n.closest = std::min(n.closest, std::abs(tilt));
    return false;
  }

  struct Needle {
    bool seen = false;
    float last = 0;
    int crossings = 0;
    float closest = 180;
  };

  bool chosen_ = false;
  Needle needle_;
};

}  // namespace

std::unique_ptr<Bot> make_slap_cards_bot(const std::string& scene_name) {
  if (scene_name != "SlapScene") return nullptr;
  return std::make_unique<SlapBot>();
}

}  // namespace autoplay
