#include "scenes/common/shot_views.h"

#include "engine/core/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

#include <cmath>

namespace scenes {

using namespace recess;

namespace {
float screen_aspect() {
  return static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
}
}  // namespace

std::vector<Vec3> FramePoints::world() const {
  std::vector<Vec3> out;
  for (const auto& [t, offset] : points)
    if (t) out.push_back(t->position() + offset);
  return out;
}

void FramedMarker::place() {
  const std::vector<Vec3> pts = frame.world();
  if (pts.empty()) return;
  const float aspect = screen_aspect();
  const float fov = camera ? camera->vertical_fov(aspect) : 60;
  const Quat r = recess::euler(euler);
  transform().set_position(framing_position(r, fov, aspect, pts, margins, minDistance));
  transform().set_rotation(r);
}

void FramedMarker::update() { place(); }

void HideAfter::update() {
  if (!watched) return;
  if (watched->active_in_hierarchy()) {
    seen_ = true;
    return;
  }
  if (!seen_) return;
  for (auto& o : hide)
    if (o && o->active_self()) o->set_active(false);
}

void GuardShotView::update() {
  if (!guard) return;
  float yaw = guard->euler_angles_world().y - restYaw;
  yaw = std::fmod(std::fmod(yaw, 360.0f) + 540.0f, 360.0f) - 180.0f;
  if (!on_ && std::abs(yaw) > 0.5f) on_ = true;
  if (!on_) return;
  if (hud) hud->alpha = 0;
  const std::vector<Vec3> pts = frame.world();
  Camera* cam = get_component<Camera>();
  if (pts.empty() || !cam) return;
  const float aspect = screen_aspect();
  const Quat r = recess::euler(euler);
  transform().set_position(
      framing_position(r, cam->vertical_fov(aspect), aspect, pts, FrameMargins{}, 1.5f));
  transform().set_rotation(r);
}

void HeldInHand::start() { holster_ = transform().position(); }

void HeldInHand::update() {
  if (!arm || !body) return;
  if (!drawn_ && glm::length(transform().position() - holster_) > 1e-3f) drawn_ = true;
  if (!drawn_) return;
  const Vec3 hand = Vec3(arm->world_matrix() * Vec4{0, -reach, 0, 1});
  transform().set_position(hand);
  transform().set_rotation(body->rotation());
}

}  // namespace scenes
