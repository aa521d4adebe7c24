/*
 * Scales each turn by the frame time, so a 0.02 s frame adds 5 degrees.
 */
#include "game/shell/ui_rotater.h"

#include "engine/core/time.h"
#include "engine/scene/transform.h"

namespace game {

void UIRotater::update() {
  transform().rotate({0, 250 * recess::Time::delta_time(), 0}, recess::Space::World);
}

}  // namespace game
