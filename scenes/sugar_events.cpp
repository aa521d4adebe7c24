/*
 * Runs callbacks bound to clip events and beats an overlay's alpha.
 */
#include "scenes/sugar_events.h"

#include <cmath>

namespace scenes {

void AnimationEvents::on_animation_event(const std::string& name) {
  if (auto it = calls.find(name); it != calls.end() && it->second) it->second();
}

void OverlayPulse::update() {
  if (!anim || !image || !anim->is_active_and_enabled()) return;
  const float phase = anim->normalized_time() - std::floor(anim->normalized_time());
  // With base 0.35, alpha goes from 0.35 at phase 0 to 0.035 at 0.5.
  image->color.a = base_alpha * (0.55f + 0.45f * std::cos(phase * 6.2831853f));
}

}  // namespace scenes
