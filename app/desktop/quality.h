// What each rendering quality level changes on the desktop: the 3D render scale, the shadow map
// (off, size, filter taps) and the share of particles drawn; plus the frame pacing settings.
// The level comes from the engine's rendering settings when they exist, else from the
// "render.quality" setting, else the top level.
// Limits: levels beyond the table clamp to its ends.
#pragma once

namespace recess::desktop {

struct QualityPreset {
  float render_scale = 1;   // 3D pixels per window pixel (the interface always draws at 1)
  int shadow_size = 0;      // shadow map size in texels, 0: no shadows
  int shadow_taps = 0;      // 1 (one bilinear compare), 4 or 9
  float particle_share = 1; // fraction of each burst that is drawn
};

inline constexpr int kQualityLevels = 6;
QualityPreset quality_preset(int level);

struct FramePacing {
  int quality_level = kQualityLevels - 1;
  int target_fps = 0;  // <= 0: as fast as vsync (or the machine) allows
  bool vsync = true;
};

// The current settings, read every frame (game code may change them at any time).
FramePacing current_pacing();

}  // namespace recess::desktop
