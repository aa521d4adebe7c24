// Rendering settings to a render plan; see quality.h. The shadow map grows with the preset's
// shadow distance, so that a texel covers about the same ground at every level.
#include "app/desktop/quality.h"

#include <algorithm>

namespace recess::desktop {

RenderPlan render_plan(const QualityPreset& preset) {
  RenderPlan p;
  p.render_scale = std::clamp(preset.render_scale, 0.25f, 1.0f);
  p.msaa_samples = std::clamp(preset.msaa_samples, 0, 8);
  p.particle_share = std::clamp(preset.particle_share, 0.0f, 1.0f);
  p.outlines = preset.outlines;
  if (preset.shadow_distance > 0) {
    const float d = preset.shadow_distance;
    p.shadow_size = d <= 40 ? 1024 : 2048;
    p.shadow_taps = d <= 20 ? 1 : d <= 70 ? 4 : 9;
    p.shadow_reach = d * 0.5f;
    // At the lower levels shadows follow a moving caster every other frame: the shadow pass is
    // a third of a busy frame's cost on a software rasterizer, and a frame's lag hardly shows.
    p.shadow_interval = d <= 20 ? 2 : 1;
  }
  return p;
}

FramePacing current_pacing() {
  FramePacing p;
  p.target_fps = rendering::target_frame_rate();
  p.swap_interval = std::clamp(rendering::vsync_count(), 0, 2);
  return p;
}

}  // namespace recess::desktop
