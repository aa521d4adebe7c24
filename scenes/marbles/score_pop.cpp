/*
 * Polls one side's score each frame and turns an increase into a timed rise and fade of its label.
 */
#include "scenes/marbles/score_pop.h"

#include "engine/core/time.h"
#include "engine/scene/game_object.h"

#include <algorithm>

namespace scenes::marbles {

using namespace recess;

void ScorePop::update() {
  if (!manager || !pop) return;
  const int score = user ? manager->playerScore : manager->enemyScore;
  // The first reading only sets the baseline, since last_ starts at -1.
  if (last_ >= 0 && score > last_) {
    age_ = 0;
    pop->text = "+" + std::to_string(score - last_);
    pop->game_object().set_active(true);
  }
  last_ = score;
  if (age_ < 0) return;
  age_ += Time::delta_time();
  const float k = std::min(1.0f, age_ / seconds);
  // Eases out: at k = 0.5 the label has already climbed 0.75 of rise.
  pop->game_object().transform().set_position(from + Vec3{0, rise * (1 - (1 - k) * (1 - k)), 0});
  pop->color.a = k < 0.6f ? 1.0f : 1.0f - (k - 0.6f) / 0.4f;
  if (k >= 1) {
    age_ = -1;
    pop->game_object().set_active(false);
  }
}

}  // namespace scenes::marbles
