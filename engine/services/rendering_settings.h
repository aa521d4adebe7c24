// Rendering settings: the quality level (an index into named presets), the target frame rate
// and vertical sync, kept as state that game code sets and the front end applies; the front end
// compares revision() with what it last applied. A documented singleton, main thread only.
// Depends on: nothing. Limits: the presets describe what the renderer should do; the headless
// run applies nothing, and which changes are "expensive" is the renderer's business.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
// A level as a person writes it in the "render.quality" setting: an index 0 to 5, or a preset's
// name in any case ("ultra", "Very Low"). Nothing for anything else.
std::optional<int> parse_quality_level(std::string_view text);

// Frames per second the front end aims at; -1 leaves it to the platform (the display's rate).
int target_frame_rate();
void set_target_frame_rate(int fps);
// 0: off, 1: every vertical blank, 2: every second one.
int vsync_count();
void set_vsync_count(int count);

// The highest level the device's own guess may pick (the memory rule on "Splash"): the top one
// unless the platform finds that its renderer cannot carry more, as a software rasterizer
// cannot carry multisampling. A level set by name or index ("render.quality") is not held to it.
int guessed_level_ceiling();
void set_guessed_level_ceiling(int level);

std::uint64_t revision();
// Back to the defaults (start of a run, tests).
void reset();

}  // namespace rendering
}  // namespace recess
