// Rendering settings: the quality level (an index into named presets), the target frame rate
// and vertical sync, kept as state that game code sets and the front end applies; the front end
// compares revision() with what it last applied. A documented singleton, main thread only.
// Depends on: nothing. Limits: the presets describe what the renderer should do; the headless
// run applies nothing, and which changes are "expensive" is the renderer's business.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace recess {

struct QualityPreset {
  std::string name;
  int msaa_samples = 0;         // 0: no multisampling
  float render_scale = 1;       // of the window's drawable size
  float shadow_distance = 0;    // metres; 0 draws no shadows
  float particle_share = 1;     // share of each burst's particles that are drawn
  bool outlines = true;         // the outline shader's second pass
};

namespace rendering {

// Six levels, lowest first: "Very Low", "Low", "Medium", "High", "Very High", "Ultra".
const std::vector<QualityPreset>& presets();
constexpr int kDefaultQualityLevel = 2;

int quality_level();
const QualityPreset& quality();
// Clamps to the presets. With apply_expensive_changes false the renderer may defer changes
// that rebuild its buffers (multisampling) until it next recreates them.
void set_quality_level(int level, bool apply_expensive_changes = true);
bool expensive_changes_applied();
int quality_level_by_name(const std::string& name);  // -1 if none has that name

// Frames per second the front end aims at; -1 leaves it to the platform (the display's rate).
int target_frame_rate();
void set_target_frame_rate(int fps);
// 0: off, 1: every vertical blank, 2: every second one.
int vsync_count();
void set_vsync_count(int count);

std::uint64_t revision();
// Back to the defaults (start of a run, tests).
void reset();

}  // namespace rendering
}  // namespace recess
