// The marbles bot, for both matches: when its own (blue) marble lies at the deal point it
// swipes up towards the hole or the line, about 300 pixels, a little off now and then as a
// person's thumb is. It leaves the opponent's turns alone and plays until the result scene.
#include "autoplay/bot.h"

#include "engine/core/random.h"

#include <glm/geometric.hpp>

namespace autoplay {

using namespace recess;

namespace {

class MarblesBot : public Bot {
 public:
  void act(Scene& scene, double t, InputSnapshot& in) override {
    // The release is queued once the moves are done, so that it happens where the thumb is.
    if (pointer_.held() && !pointer_.busy()) pointer_.release();
    if (!pointer_.busy() && !pointer_.held()) {
      if (waiting_marble(scene)) {
        if (seen_at_ < 0) seen_at_ = t;
        // A moment to look, as a player does before the thumb moves.
        if (t - seen_at_ >= 0.8) swipe();
      } else {
        seen_at_ = -1;
      }
    }
    pointer_.apply(in);
  }

 private:
  // The user's marble lies still at the deal point: the user is to throw.
  static bool waiting_marble(Scene& scene) {
    const GameObject* point = scene.find("MarblePoint");
    if (!point) return false;
    for (GameObject* m : scene.find_all_with_tag("Marble"))
      if (glm::distance(m->transform().position(), point->transform().position()) < 0.005f)
        return true;
    return false;
  }

  void swipe() {
    // Its own generator, so that the game's draws stay what they would be without the bot.
    const float dx = rng_.range(-12.0f, 12.0f);
    const float dy = rng_.range(295.0f, 330.0f);
    const Vec2 from{540 + rng_.range(-60.0f, 60.0f), 420 + rng_.range(-40.0f, 40.0f)};
    pointer_.press(from);
    pointer_.move(from + Vec2{dx, dy} * 0.5f);
    pointer_.move(from + Vec2{dx, dy});
    seen_at_ = 1e9;  // once per marble: the next one has to appear first
  }

  Xorshift128 rng_{20240611};
  double seen_at_ = -1;
};

}  // namespace

std::unique_ptr<Bot> make_marbles_bot(const std::string& scene_name) {
  if (scene_name == "MarbleGame_2" || scene_name == "MarbleGame_1")
    return std::make_unique<MarblesBot>();
  return nullptr;
}

}  // namespace autoplay
