/*
 * Copies only the rotation, leaving position and scale alone; realHead must be set.
 */
#include "game/red_light/fake_head_ui.h"

namespace game {

void FakeHeadUI::update() { transform().set_rotation(realHead->rotation()); }

}  // namespace game
