/*
 * start replaces enterImage with the object's own image, so a reference assigned beforehand is not
 * used.
 */
#include "game/shell/ios_setter.h"

#include "engine/scene/game_object.h"

namespace game {

void IosSetter::start() {
  enterImage = get_component<recess::Image>();
  enterImage->sprite = androidText;
}

}  // namespace game
