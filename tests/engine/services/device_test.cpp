/*
 * Checks the memory, vibration and quality services against fixed values. The code under test
 * keeps state for the whole process: the current device, the clock and the rendering settings.
 * Tests that change it therefore put it back, through a scope or a reset, so that one test cannot
 * colour the next.
 */
#include "engine/core/time.h"
#include "engine/services/device.h"
#include "engine/services/rendering_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace recess {
namespace {

TEST(Device, ParsesMemTotalIntoWholeMegabytes) {
  struct Case {
    const char* text;
    int mb;
  };
  // 8048576 kB is 7859 MB and 960 kB over, and 1049599 kB is one short of 1025 MB, so rounding to
  // nearest would fail both. A missing or non-numeric total gives -1, which cannot be mistaken for
  // a size.
  const Case cases[] = {
      {"MemTotal:        8048576 kB\nMemFree: 1 kB\n", 7859},
      {"MemFree: 1 kB\nMemTotal: 1048576 kB\n", 1024},
      {"MemTotal: 1049599 kB\n", 1024},  // rounds down, as the quality bands expect
      {"MemFree: 1 kB\n", -1},
      {"MemTotal: none\n", -1},
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(device::parse_meminfo_mb(c.text), c.mb) << c.text;
}

TEST(Device, SystemMemoryIsTheMachinesAndGraphicsMemoryWaitsForTheRenderer) {
  SystemDevice d;
  std::ifstream in("/proc/meminfo");
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(d.system_memory_mb(), device::parse_meminfo_mb(text.str().c_str()));
  }
  EXPECT_GT(d.system_memory_mb(), 0);
  EXPECT_EQ(d.graphics_memory_mb(), 0);
}

TEST(Device, AScopedScriptedDeviceIsUsedWhileItLivesAndThePreviousComesBack) {
  DeviceService* before = &device::get();
  {
    device::ScopedScriptedDevice fake(1025, 512);
    EXPECT_EQ(device::get().system_memory_mb(), 1025);
  }
  // Addresses are compared, not readings: two devices could report the same memory.
  EXPECT_EQ(&device::get(), before);
}

TEST(Device, VibrationsAreRecordedWithLengthAndTimeAndTheHistoryIsBounded) {
  device::ScopedScriptedDevice fake;
  Time::reset();
  Time::s().unscaled_time = 2.5;
  device::get().vibrate(5);
  ASSERT_EQ(device::get().recent_vibrations().size(), 1u);
  EXPECT_EQ(device::get().recent_vibrations()[0].milliseconds, 5);
  EXPECT_EQ(device::get().recent_vibrations()[0].time, 2.5);
  // With the first call this makes 1001. The count covers them all while the list stops at its
  // limit, keeping the newest at the back.
  for (int i = 0; i < 1000; ++i) device::get().vibrate(i);
  EXPECT_EQ(device::get().vibration_count(), 1001u);
  EXPECT_EQ(device::get().recent_vibrations().size(), DeviceService::kKeptVibrations);
  EXPECT_EQ(device::get().recent_vibrations().back().milliseconds, 999);
  Time::reset();
}

TEST(RenderingSettings, LevelsClampAndEveryChangeIsSeenByTheFrontEnd) {
  rendering::reset();
  EXPECT_EQ(rendering::quality_level(), rendering::kDefaultQualityLevel);
  std::uint64_t seen = rendering::revision();
  struct Case {
    int asked, got;
  };
  // Order matters: -3 follows 4 and 99 follows 0, so each clamped result is still a real change
  // that must raise the revision.
  for (Case c : {Case{0, 0}, Case{4, 4}, Case{-3, 0}, Case{99, 5}}) {
    rendering::set_quality_level(c.asked);
    EXPECT_EQ(rendering::quality_level(), c.got);
    EXPECT_GT(rendering::revision(), seen);
    seen = rendering::revision();
  }
  EXPECT_EQ(rendering::quality_level_by_name("Very High"), 4);
  EXPECT_EQ(rendering::quality_level_by_name("Nope"), -1);
  rendering::set_target_frame_rate(300);
  rendering::set_vsync_count(0);
  EXPECT_EQ(rendering::target_frame_rate(), 300);
  EXPECT_EQ(rendering::vsync_count(), 0);
  rendering::set_target_frame_rate(0);
  EXPECT_EQ(rendering::target_frame_rate(), -1) << "0 or less leaves it to the platform";
  rendering::reset();
}

}  // namespace
}  // namespace recess
