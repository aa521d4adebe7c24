// Rendering settings to a render plan; see quality.h. The shadow map grows with the preset's
// shadow distance, so that a texel covers about the same ground at every level.
#include "app/render/quality.h"

#include <algorithm>
#include <cmath>

namespace recess::render {

RenderPlan render_plan(const QualityPreset& preset) {
  RenderPlan p;
  p.render_scale = std::clamp(preset.render_scale, 0.25f, 1.0f);
  p.msaa_samples = std::clamp(preset.msaa_samples, 0, 8);
  p.particle_share = std::clamp(preset.particle_share, 0.0f, 1.0f);
  p.outlines = preset.outlines;
  // Multisampling costs the software rasterizer twice the frame; the filter a fraction of it.
  p.edge_filter = p.msaa_samples == 0 && p.render_scale >= 0.999f;
  // Twice the pixels of a 540 x 960 window: beyond that, the levels without multisampling (the
  // ones a slow or software rasterizer is given) draw the 3D pass scaled, e.g. 1080 x 1920 at
  // 0.71. The levels with multisampling are for devices that can afford their full size.
  if (p.msaa_samples == 0) p.max_scene_pixels = 2 * 540 * 960;
  if (preset.shadow_distance > 0) {
    const float d = preset.shadow_distance;
    p.shadow_size = d <= 40 ? 1024 : 2048;
    // A small map's texels are a couple of centimetres, so one filtered compare (a ramp over
    // 2 x 2 texels) shows no staircase at the screen sizes of a small device, at a quarter of
    // the four compares' cost on every lit pixel; the larger reaches spread a texel wider and
    // need the tent over 3 x 3 texels (or 9 taps).
    p.shadow_taps = d <= 20 ? 1 : d <= 70 ? 4 : 9;
    p.shadow_reach = d * 0.5f;
    // At the lower levels shadows follow a moving caster every other frame: the shadow pass is
    // a third of a busy frame's cost on a software rasterizer, and a frame's lag hardly shows.
    p.shadow_interval = d <= 20 ? 2 : 1;
    // At the lower levels shadows fall on the grounds and walls only: a figure's shadow on the
    // ground is what a player sees at a small device's screen size, and shading every figure's
    // pixels against the map costs as much as the ground's.
    p.shadows_on_props = d > 20;
  }
  return p;
}

float scene_scale(const RenderPlan& q, int w, int h) {
  float scale = q.render_scale;
  const double pixels = static_cast<double>(std::max(w, 1)) * std::max(h, 1) * scale * scale;
  if (q.max_scene_pixels > 0 && pixels > q.max_scene_pixels)
    scale *= static_cast<float>(std::sqrt(q.max_scene_pixels / pixels));
  return std::max(scale, 0.25f);
}

FramePacing current_pacing() {
  FramePacing p;
  p.target_fps = rendering::target_frame_rate();
  p.swap_interval = std::clamp(rendering::vsync_count(), 0, 2);
  return p;
}

bool is_software_rasterizer(std::string_view gl_renderer) {
  for (std::string_view name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
    if (gl_renderer.find(name) != std::string_view::npos) return true;
  return false;
}

}  // namespace recess::render
