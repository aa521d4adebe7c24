// What the engine's rendering settings (engine/services/rendering_settings.h) change on the
// desktop: the 3D render scale, multisampling, the shadow map (off, size, reach, filter taps),
// the share of particles drawn and the outline pass; and the frame pacing (target frame rate,
// vertical sync).
// Limits: multisampling is applied to the 3D pass only, and a change flagged as not expensive
// keeps the current sample count until the next one that is.
#pragma once

#include "engine/services/rendering_settings.h"

#include <string_view>

namespace recess::render {

struct RenderPlan {
  float render_scale = 1;   // 3D pixels per window pixel (the interface always draws at 1)
  int msaa_samples = 0;
  int shadow_size = 0;      // shadow map size in texels, 0: no shadows
  int shadow_taps = 0;      // 1 (one bilinear compare), 4 (a tent over 3 x 3 texels) or 9
  float shadow_reach = 0;   // half the width of the shadowed area at most, metres
  int shadow_interval = 1;  // frames a map of moving casters is kept for, at most
  // Whether shadows fall on figures and props too, or only on grounds and walls.
  bool shadows_on_props = true;
  float particle_share = 1; // fraction of each burst that is drawn
  bool outlines = true;
  // Smooth staircase edges with a full-screen filter after the 3D pass (where there is no
  // multisampling and the 3D pass is drawn at full size).
  bool edge_filter = false;
  // The most 3D pixels a frame draws without multisampling, 0: no limit. A larger window draws
  // its 3D pass at a lower scale and upscales it (smoothing its edges on the way), so that a
  // frame's shading cost grows no further with the window's size than this.
  int max_scene_pixels = 0;
};

RenderPlan render_plan(const QualityPreset& preset);

// The 3D pass's scale for a w x h window under the plan: its render scale, lowered where the
// window would draw more than max_scene_pixels (never below a quarter).
float scene_scale(const RenderPlan& q, int w, int h);

// Whether a GL_RENDERER string names a rasterizer that runs on the CPU (Mesa's llvmpipe and
// softpipe, SwiftShader): it pays for every sample and every pixel, so multisampled levels are
// too heavy for it to keep a smooth frame.
bool is_software_rasterizer(std::string_view gl_renderer);

struct FramePacing {
  int target_fps = -1;  // <= 0: as fast as vsync (or the machine) allows
  int swap_interval = 1;
};

FramePacing current_pacing();

}  // namespace recess::render
