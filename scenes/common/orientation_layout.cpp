/*
 * Swaps interface objects between two stored placements by comparing screen width with height; a
 * square screen counts as portrait.
 */
#include "scenes/common/orientation_layout.h"

#include "engine/core/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

namespace scenes {

using namespace recess;

void OrientationLayout::add(GameObject& o, Place landscape) {
  const UIRect* r = o.get_component<UIRect>();
  const Vec3 p = o.transform().local_position();
  // An object without a UIRect gets a centre anchor here, which update() then never applies.
  entries.push_back({Ref<GameObject>(&o), {r ? r->anchor : Vec2{0.5f, 0.5f}, {p.x, p.y}}, landscape});
}

void OrientationLayout::awake() { update(); }

void OrientationLayout::update() {
  const bool wide = Screen::width() > Screen::height();
  for (const Entry& e : entries) {
    if (!e.object) continue;
    const Place& at = wide ? e.landscape : e.portrait;
    if (auto* r = e.object->get_component<UIRect>()) r->anchor = at.anchor;
    // Depth is read back each frame, since a Place holds only x and y.
    const Vec3 p = e.object->transform().local_position();
    e.object->transform().set_local_position({at.position.x, at.position.y, p.z});
  }
}

}  // namespace scenes
