/*
 * Turns queued gestures into per-frame pointer input. Callers queue steps, and apply() plays at
 * most one per call into the snapshot, so a press and its release land in different frames.
 */
#include "autoplay/bot.h"

#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

namespace autoplay {

using namespace recess;

void Pointer::tap(Vec2 at) {
  queue_.push_back({Step::Press, at});
  queue_.push_back({Step::Release, at});
}
void Pointer::press(Vec2 at) { queue_.push_back({Step::Press, at}); }
void Pointer::move(Vec2 to) { queue_.push_back({Step::Move, to}); }
// The position stored here is ignored: earlier queued moves may still change at_ before this step
// runs.
void Pointer::release() { queue_.push_back({Step::Release, at_, true}); }

void Pointer::apply(InputSnapshot& in) {
  if (!queue_.empty()) {
    const Step s = queue_.front();
    queue_.pop_front();
    const Vec2 before = at_;
    if (!s.where_it_is) at_ = s.at;
    switch (s.kind) {
      case Step::Press:
        in.pointer_down = true;
        held_ = true;
        break;
      case Step::Move:
        break;
      case Step::Release:
        in.pointer_up = true;
        held_ = false;
        break;
    }
    in.pointer_delta += at_ - before;
  }
  // With no gesture active, the snapshot's own pointer position is kept.
  if (held_ || in.pointer_up || in.pointer_down) in.pointer = at_;
  // A release also clears a hold that the snapshot arrived with.
  in.pointer_held = held_ || (in.pointer_held && !in.pointer_up);
}

std::optional<Vec2> locate(Scene& scene, const std::string& name) {
  GameObject* o = scene.find(name);
  if (!o) return std::nullopt;
  return ui::screen_center(scene, *o);
}

bool tap_control(Scene& scene, Pointer& p, const std::string& name, float min_alpha) {
  GameObject* o = scene.find(name);
  // While earlier gestures are queued nothing is added, so callers can retry each frame without
  // piling up taps.
  if (!o || p.busy() || ui::effective_alpha(*o) < min_alpha) return false;
  auto at = ui::screen_center(scene, *o);
  if (!at) return false;
  p.tap(*at);
  return true;
}

}  // namespace autoplay
