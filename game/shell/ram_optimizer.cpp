#include "game/shell/ram_optimizer.h"

#include "engine/services/device.h"
#include "engine/services/rendering_settings.h"
#include "engine/services/settings.h"

#include <algorithm>

namespace game {

int RamOptimizer::QualityLevelFor(std::int32_t megabytes) {
  if (megabytes <= 1024) return 0;
  // Our rule for 2049 to 3071 MB: level 1, like the 2 GB phones. A phone that is not clearly a
  // 3 GB one keeps the cheaper level, since level 2's shadows are what a full race crowd pays for.
  if (megabytes <= 3071) return 1;
  if (megabytes <= 6143) return 2;
  return 4;
}

void RamOptimizer::start() {
  deviceMem = recess::device::get().system_memory_mb();
  deviceVRam = recess::device::get().graphics_memory_mb();
  // A level the player or the packager set ("render.quality") is their choice: the guess from
  // the memory does not override it.
  if (!recess::settings::get("render.quality").empty()) return;
  recess::rendering::set_quality_level(
      std::min(QualityLevelFor(deviceMem), recess::rendering::guessed_level_ceiling()), true);
}

}  // namespace game
