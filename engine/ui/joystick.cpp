#include "engine/ui/joystick.h"

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

#include <glm/geometric.hpp>

#include <utility>
#include <vector>

namespace recess {

namespace {
// The scene's joysticks in creation order, so that the per-frame pass does not search every
// component of a crowded scene.
class JoystickSet final : public SceneSystem {
 public:
  explicit JoystickSet(Scene&) {}
  std::vector<Ref<Joystick>> joysticks;
};
}  // namespace

void Joystick::awake() {
  scene().system<JoystickSet>().joysticks.emplace_back(this);
  if (base) base->set_active(false);
}

void Joystick::on_enable() { fresh_ = true; }

void Joystick::on_disable() {
  // A press it loses by being hidden does not come back when it is shown again.
  if (onDrag) lost_press_ = true;
  release();
}

void Joystick::release() {
  onDrag = false;
  axes_ = {0, 0};
  if (handle) handle->transform().set_local_position({0, 0, 0});
  if (base) base->set_active(false);
}

void Joystick::place_visuals() {
  const auto area = ui::screen_rect(game_object());
  if (!area) return;
  if (base) {
    const Vec2 local = (origin_ - area->center) / (Canvas::scale_factor() * area->scale);
    base->transform().set_local_position({local.x, local.y, 0});
    base->set_active(true);
  }
  if (handle) handle->transform().set_local_position({axes_.x * radius, axes_.y * radius, 0});
}

void Joystick::process(const InputSnapshot& in) {
  // At rest a floating joystick shows nothing, whatever the scene left visible.
  if (!onDrag && base && base->active_self()) base->set_active(false);
  // A finger already down when the joystick comes on drives it from where the finger is, on
  // its area or not: it was put down before there was a joystick to aim for.
  const bool fresh = std::exchange(fresh_, false);
  if (!in.pointer_held || in.pointer_down) lost_press_ = false;
  const bool adopt = fresh && in.pointer_held && !in.pointer_down && !lost_press_;
  if ((in.pointer_down || adopt) && !onDrag) {
    const auto area = ui::screen_rect(game_object());
    if (area && (adopt || area->contains(in.pointer)) && ui::takes_input(game_object())) {
      onDrag = true;
      origin_ = in.pointer;
      pixels_ = Canvas::scale_factor() * area->scale.x;
      if (pixels_ <= 0) pixels_ = 1;
    }
  }
  if (!onDrag) return;
  if (!in.pointer_held && !in.pointer_down) {
    release();
    return;
  }
  Vec2 v = (in.pointer - origin_) / (radius * pixels_);
  const float len = glm::length(v);
  if (len > 1) v /= len;
  axes_ = len < dead_zone ? Vec2{0, 0} : v;
  place_visuals();
  // A tap (down and up in one frame) still ends within the frame.
  if (in.pointer_up && !in.pointer_held) release();
}

void Joystick::process_all(Scene& scene, const InputSnapshot& in) {
  JoystickSet* set = scene.find_system<JoystickSet>();
  if (!set) return;
  std::erase_if(set->joysticks, [](const Ref<Joystick>& j) { return !j; });
  // By index: a joystick's press may add another, which waits for the next frame.
  const std::size_t n = set->joysticks.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Joystick* p = set->joysticks[i].get(); p && p->is_active_and_enabled()) p->process(in);
}

}  // namespace recess
