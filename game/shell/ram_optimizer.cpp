#include "game/shell/ram_optimizer.h"

#include "engine/services/device.h"
#include "engine/services/rendering_settings.h"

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
  recess::rendering::set_quality_level(QualityLevelFor(deviceMem), true);
}

}  // namespace game
