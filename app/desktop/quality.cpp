// Quality presets and the current rendering settings; see quality.h.
#include "app/desktop/quality.h"

#include "engine/services/settings.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace recess::desktop {

QualityPreset quality_preset(int level) {
  static constexpr std::array<QualityPreset, kQualityLevels> table{{
      {0.5f, 0, 0, 0.25f},
      {0.7f, 0, 0, 0.5f},
      {0.85f, 1024, 1, 0.75f},
      {1.0f, 1024, 4, 1.0f},
      {1.0f, 2048, 4, 1.0f},
      {1.0f, 2048, 9, 1.0f},
  }};
  return table[static_cast<std::size_t>(std::clamp(level, 0, kQualityLevels - 1))];
}

FramePacing current_pacing() {
  FramePacing p;
  const std::string q = settings::get("render.quality");
  if (!q.empty()) p.quality_level = std::atoi(q.c_str());
  const std::string fps = settings::get("render.target_fps");
  if (!fps.empty()) p.target_fps = std::atoi(fps.c_str());
  const std::string vs = settings::get("render.vsync");
  if (!vs.empty()) p.vsync = vs != "0" && vs != "false";
  return p;
}

}  // namespace recess::desktop
