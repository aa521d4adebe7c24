// Picks the rendering quality level from the device's memory once, when its scene starts.
#pragma once

#include "engine/scene/component.h"

#include <cstdint>

namespace game {

class RamOptimizer : public recess::Component {
 public:
  std::int32_t deviceMem = 0;   // megabytes of system memory, written on start
  std::int32_t deviceVRam = 0;  // megabytes of graphics memory, written on start; not used

  void start() override;
  // The quality level for a system memory in megabytes.
  static int QualityLevelFor(std::int32_t megabytes);
};

}  // namespace game
