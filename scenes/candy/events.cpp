#include "scenes/candy/events.h"

#include "engine/core/time.h"
#include "game/candy/needle_controll.h"

#include <algorithm>
#include <cmath>

namespace scenes {

void AnimationEvents::on_animation_event(const std::string& name) {
  if (auto it = calls.find(name); it != calls.end() && it->second) it->second();
}

void OverlayPulse::update() {
  if (!anim || !image || !anim->is_active_and_enabled()) return;
  const float phase = anim->normalized_time() - std::floor(anim->normalized_time());
  image->color.a = base_alpha * (0.55f + 0.45f * std::cos(phase * 6.2831853f));
}

void CandyCrack::Shake() {
  if (shaking_ < 0 || !candy) return;
  shaking_ += recess::Time::delta_time();
  recess::Transform& t = candy->transform();
  if (shaking_ >= shakeTime) {
    t.set_local_position(rest_);
    shaking_ = -1;
    return;
  }
  const float left = 1.0f - shaking_ / shakeTime;
  const float w = shaking_ * 70.0f;
  t.set_local_position(rest_ + recess::Vec3{std::sin(w), 0, std::sin(w * 1.3f + 2)} * shake * left);
}

void CandyCrack::update() {
  Shake();
  if (piece_) {
    // The game slides the piece out by position alone, so offsets taken at the crack stay true.
    const recess::Vec3 at = piece_->transform().position();
    std::vector<recess::Vec3> points;
    for (recess::Vec3 o : offsets_) points.push_back(at + o);
    line->points = std::move(points);
    return;
  }
  if (!candy || !needle || !line) return;
  auto* n = needle->get_component<game::NeedleControll>();
  if (!n || !n->GameEnd || !n->SugarPartical) return;
  piece_ = n->SugarPartical;
  rest_ = candy->transform().local_position();
  shaking_ = 0;
  const recess::Transform& frame = candy->transform();
  const recess::Vec3 tip = frame.inverse_transform_point(needle->transform().position());
  recess::Vec2 from{tip.x, tip.z};
  recess::Vec2 out = from;
  if (glm::length(out) < 1e-3f) {
    const recess::Vec3 p = frame.inverse_transform_point(piece_->transform().position());
    out = {p.x, p.z};
  }
  out = glm::normalize(out);
  const recess::Vec2 across{-out.y, out.x};
  // A fixed zigzag, not a random one: drawing it must not move the game's generator.
  constexpr float kJag[] = {0, 0.9f, -0.6f, 1.0f, -0.9f, 0.4f, -0.3f};
  constexpr int kSteps = 6;
  const float r0 = std::max(0.0f, glm::length(from) - 0.01f);
  const recess::Vec3 base = piece_->transform().position();
  offsets_.clear();
  for (int i = 0; i <= kSteps; ++i) {
    const float r = r0 + (rim - r0) * static_cast<float>(i) / kSteps;
    const recess::Vec2 p = out * r + across * (0.045f * kJag[i]);
    offsets_.push_back(frame.transform_point({p.x, height, p.y}) - base);
  }
  update();
}

}  // namespace scenes
