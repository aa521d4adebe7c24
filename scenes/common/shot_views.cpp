/*
 * Components that, frame by frame, place a view for a closing shot, turn it along a path, hide
 * interface objects or hold a gun at a hand. The framing ones turn their FramePoints into world
 * positions, then either pass these to framing_position or test them against the screen
 * themselves. BackedOffBelow and HeldInHand record their own position in start() and measure from
 * it afterwards, so the object must already stand at its resting place by then.
 */
#include "scenes/common/shot_views.h"

#include "engine/core/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

#include <algorithm>
#include <cmath>

namespace scenes {

using namespace recess;

namespace {
float screen_aspect() {
  // The height is raised to at least 1, so a screen without height cannot cause a division by
  // zero.
  return static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
}
}  // namespace

std::vector<Vec3> FramePoints::world() const {
  std::vector<Vec3> out;
  // Points whose transform is gone are skipped, so the result can be shorter than the list, or
  // empty.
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
  FrameMargins m = margins;
  if (clearBelow && clearBelow->active_in_hierarchy() && Screen::height() > 0) {
    if (const auto rect = ui::screen_rect(*clearBelow)) {
      // Screen y runs up from the bottom edge.
      const float below = (rect->center.y - std::abs(rect->size.y) / 2) / static_cast<float>(Screen::height());
      // On a screen 1000 high, a panel centred at 900 and 100 tall has its lower edge at 0.85, so
      // the top margin becomes at least 0.15 plus the set one.
      m.top = std::max(m.top, 1.0f - below + margins.top);
    }
  }
  transform().set_position(framing_position(r, fov, aspect, pts, m, minDistance));
  transform().set_rotation(r);
}

void FramedMarker::update() { place(); }

void BackedOffBelow::start() { base_ = transform().position(); }

void BackedOffBelow::update() {
  if (!camera || !through || !clearBelow || !clearBelow->active_in_hierarchy()) return;
  const auto rect = ui::screen_rect(*clearBelow);
  if (!rect) return;
  const float height = static_cast<float>(std::max(1, Screen::height()));
  const float limit = rect->center.y - std::abs(rect->size.y) / 2 - margin * height;  // y runs up
  // Scales a view slope to half the screen's height: at 60 degrees f is about 1.73, so a slope of
  // 0.577 lands on the top edge.
  const float f = 1.0f / std::tan(glm::radians(camera->vertical_fov(screen_aspect())) * 0.5f);
  const Quat to_view = glm::inverse(transform().rotation());
  const std::vector<Vec3> pts = frame.world();
  const Vec3 pivot = through->position();
  Vec3 at = base_;
  // Each frame searches afresh from the starting place, so the steps never add up. If no factor
  // clears the panel, the last one tried stands.
  for (float k = 1; k <= 3.0f; k += 0.05f) {
    at = pivot + (base_ - pivot) * k;
    // Each point's height on the screen, seen from `at` with this marker's turn.
    const bool clear = std::all_of(pts.begin(), pts.end(), [&](const Vec3& p) {
      const Vec3 c = to_view * (p - at);
      return c.z > 0 && (c.y * f / c.z * 0.5f + 0.5f) * height <= limit;
    });
    if (clear) break;
  }
  Transform& cam = camera->transform();
  // Must be read before the marker moves, or a camera resting on it would no longer match.
  const bool following = glm::length(cam.position() - transform().position()) < 1e-3f;
  transform().set_position(at);
  if (following) cam.set_position(at);
}

void TurnAlongTravel::update() {
  if (!from || !to) return;
  const Vec3 a = from->position(), way = to->position() - a;
  const float length2 = glm::dot(way, way);
  if (length2 < 1e-6f) return;
  const Vec3 p = transform().position();
  // Share of the way covered, from the nearest point on the line between the markers and held to
  // its ends.
  const float u = std::clamp(glm::dot(p - a, way) / length2, 0.0f, 1.0f);
  // Elsewhere (the finish's own view) the camera is not this component's to turn.
  if (glm::length(a + way * u - p) > 0.02f) return;
  // Turning late on the way out and early on the way back: near the first marker the view still
  // looks its way, so what it frames at its edges does not swing off the screen mid-way.
  transform().set_rotation(glm::slerp(from->rotation(), to->rotation(), u * u));
}

void HideAfter::update() {
  if (!watched) return;
  if (watched->active_in_hierarchy()) {
    seen_ = true;
    return;
  }
  // Not yet shown is not the same as hidden again, so nothing happens until it has been active
  // once.
  if (!seen_) return;
  for (auto& o : hide)
    if (o && o->active_self()) o->set_active(false);
}

void GuardShotView::update() {
  if (!guard) return;
  float yaw = guard->euler_angles_world().y - restYaw;
  // Wraps the difference into -180 up to 180: a guard at 10 with a rest of 270 gives -260, then
  // 280, then 100.
  yaw = std::fmod(std::fmod(yaw, 360.0f) + 540.0f, 360.0f) - 180.0f;
  // Stays set, so the view holds even if the guard turns back to its rest.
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
  // The fourth component of 1 makes this a point, so the arm's position counts as well as its turn
  // and scale.
  const Vec3 hand = Vec3(arm->world_matrix() * Vec4{0, -reach, 0, 1});
  transform().set_position(hand);
  transform().set_rotation(body->rotation());
}

}  // namespace scenes
