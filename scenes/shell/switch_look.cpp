/*
 * Derives each switch's look afresh from its label's text on every update, so no separate on/off
 * state can drift from the label.
 */
#include "scenes/shell/switch_look.h"

#include "engine/scene/game_object.h"

namespace scenes {

using namespace recess;

void SwitchLook::update() {
  for (const Switch& sw : switches) {
    if (!sw.label) continue;
    const std::string& t = sw.label->text;
    // The length test comes first because size() - 4 is unsigned and would wrap on shorter text.
    const bool on = t.size() >= 4 && t.compare(t.size() - 4, 4, ": on") == 0;
    if (sw.track) sw.track->color = on ? Color{0.2f, 0.75f, 0.4f, 1} : Color{0.5f, 0.5f, 0.55f, 1};
    if (sw.knob) sw.knob->transform().set_local_position({on ? 36.0f : -36.0f, 0, 0});
  }
}

}  // namespace scenes
