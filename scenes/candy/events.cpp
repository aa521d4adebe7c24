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
  if (!anim || !image || !anim->is_active_and_enabled()) {
    began_ = -1;
    return;
  }
  if (began_ < 0) began_ = anim->normalized_time();
  // In clip loops since the warning began: up in a fifth of a loop, down to the held tint by the
  // end of the first, then steady.
  const float t = anim->normalized_time() - began_;
  const float up = std::min(1.0f, t / 0.2f);
  const float down = std::clamp((t - 0.2f) / 0.8f, 0.0f, 1.0f);
  image->color.a = base_alpha * up * (1 - (1 - held) * down);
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

void CandyCrack::FlyShard() {
  if (flying_ < 0 || !shard) return;
  flying_ = std::min(shardFlight, flying_ + recess::Time::delta_time());
  const float k = flying_ / shardFlight;
  // Out of the split in a hop, turning as it goes, and down on the candy at the rim.
  const recess::Vec3 at = glm::mix(shardFrom_, shardTo_, k) + recess::Vec3{0, 0.06f * 4 * k * (1 - k), 0};
  shard->transform().set_local_position(at);
  shard->transform().set_local_euler_angles({-28 * k, shardYaw_ + 50 * k, 14 * k});
  if (flying_ >= shardFlight) flying_ = -1;
}

void CandyCrack::Crack() {
  auto* n = needle->get_component<game::NeedleControll>();
  piece_ = n->SugarPartical;
  rest_ = candy->transform().local_position();
  shaking_ = 0;
  const recess::Transform& frame = candy->transform();
  const recess::Vec3 tip = frame.inverse_transform_point(needle->transform().position());
  const recess::Vec3 base3 = frame.inverse_transform_point(piece_->transform().position());
  const recess::Vec2 base{base3.x, base3.z};
  recess::Vec2 from{tip.x, tip.z};
  recess::Vec2 out = glm::length(from) < 1e-3f ? base : from;
  out = glm::normalize(out);
  const recess::Vec2 across{-out.y, out.x};
  // A fixed zigzag, not a random one: drawing it must not move the game's generator.
  constexpr float kJag[] = {0, 0.9f, -0.6f, 1.0f, -0.9f, 0.4f, -0.3f};
  constexpr int kSteps = 6;
  const float r0 = std::max(0.0f, glm::length(from) - 0.05f);
  offsets_.clear();
  for (int i = 0; i <= kSteps; ++i) {
    const float r = r0 + (rim - r0) * static_cast<float>(i) / kSteps;
    offsets_.push_back(out * r + across * (0.07f * kJag[i]) - base);
  }
  // The shard leaves from the middle of the split and lands beside it near the rim; the hole
  // it leaves is drawn where it was.
  const recess::Vec2 split_mid = out * (r0 + (rim - r0) * 0.45f);
  const recess::Vec2 landing = out * (rim - 0.06f) + across * 0.11f;
  shardYaw_ = std::atan2(out.x, out.y) * 57.29578f;
  shardFrom_ = {split_mid.x, height, split_mid.y};
  shardTo_ = {landing.x, height + 0.008f, landing.y};
  if (hole) {
    hole->transform().set_local_position({split_mid.x, height - 0.001f, split_mid.y});
    hole->transform().set_local_euler_angles({0, shardYaw_, 0});
    hole->set_active(true);
  }
  if (shard) {
    shard->set_active(true);
    flying_ = 0;
  }
}

void CandyCrack::update() {
  if (groove && mid) groove->set_active(mid->active_self() || piece_);
  Shake();
  FlyShard();
  if (!piece_) {
    if (!candy || !needle || !line) return;
    auto* n = needle->get_component<game::NeedleControll>();
    if (!n || !n->GameEnd || !n->SugarPartical) return;
    Crack();
    if (groove) groove->set_active(true);
  }
  // The game slides the piece out by position alone, so offsets taken at the crack stay true.
  const recess::Transform& frame = candy->transform();
  const recess::Vec3 at = frame.inverse_transform_point(piece_->transform().position());
  std::vector<recess::Vec3> points;
  for (recess::Vec2 o : offsets_) points.push_back(frame.transform_point({at.x + o.x, height, at.z + o.y}));
  line->points = std::move(points);
}

}  // namespace scenes
