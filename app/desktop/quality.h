// What the engine's rendering settings (engine/services/rendering_settings.h) change on the
// desktop: the 3D render scale, multisampling, the shadow map (off, size, reach, filter taps),
// the share of particles drawn and the outline pass; and the frame pacing (target frame rate,
// vertical sync).
// Limits: multisampling is applied to the 3D pass only, and a change flagged as not expensive
// keeps the current sample count until the next one that is.
#pragma once

#include "engine/services/rendering_settings.h"

namespace recess::desktop {

struct RenderPlan {
  float render_scale = 1;   // 3D pixels per window pixel (the interface always draws at 1)
  int msaa_samples = 0;
  int shadow_size = 0;      // shadow map size in texels, 0: no shadows
  int shadow_taps = 0;      // 1 (one bilinear compare), 4 or 9
  float shadow_reach = 0;   // half the width of the shadowed area at most, metres
  int shadow_interval = 1;  // frames a map of moving casters is kept for, at most
  float particle_share = 1; // fraction of each burst that is drawn
  bool outlines = true;
};

RenderPlan render_plan(const QualityPreset& preset);

struct FramePacing {
  int target_fps = -1;  // <= 0: as fast as vsync (or the machine) allows
  int swap_interval = 1;
};

FramePacing current_pacing();

}  // namespace recess::desktop
