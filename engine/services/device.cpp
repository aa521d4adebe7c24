/*
 * Keeps the installed device service in one slot and provides its memory queries and vibration
 * log. get() fills an empty slot with the system service, while install() swaps the slot and hands
 * the old service to the caller, which is how a scoped scripted device restores what it replaced.
 */
#include "engine/services/device.h"

#include "engine/core/time.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace recess {

void DeviceService::vibrate(int milliseconds) {
  if (!vibration_enabled_) return;
  ++vibrations_total_;
  vibrations_.push_back({milliseconds, Time::unscaled_time()});
  // Only the list is bounded; the total goes on counting the vibrations dropped from it.
  if (vibrations_.size() > kKeptVibrations) vibrations_.pop_front();
}

int SystemDevice::system_memory_mb() const {
  // Negative means not yet read. A failed reading is stored as 0, so it is not tried again.
  if (memory_mb_ >= 0) return memory_mb_;
  std::ifstream in("/proc/meminfo");
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    memory_mb_ = device::parse_meminfo_mb(text.str().c_str());
  }
  if (memory_mb_ < 0) {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page = sysconf(_SC_PAGE_SIZE);
    // Widened before multiplying, since the byte count can exceed a 32-bit long.
    memory_mb_ = pages > 0 && page > 0
                     ? static_cast<int>(static_cast<long long>(pages) * page / (1024 * 1024))
                     : 0;
  }
  return memory_mb_;
}

ScriptedDevice::ScriptedDevice(int system_memory_mb, int graphics_memory_mb) : memory_mb_(system_memory_mb) {
  set_graphics_memory_mb(graphics_memory_mb);
}

namespace device {

namespace {
std::unique_ptr<DeviceService>& slot() {
  static std::unique_ptr<DeviceService> s;
  return s;
}
}  // namespace

DeviceService& get() {
  auto& s = slot();
  if (!s) s = std::make_unique<SystemDevice>();
  return *s;
}

std::unique_ptr<DeviceService> install(std::unique_ptr<DeviceService> service) {
  auto previous = std::move(slot());
  slot() = std::move(service);
  return previous;
}

int parse_meminfo_mb(const char* text) {
  const char* p = text ? std::strstr(text, "MemTotal:") : nullptr;
  if (!p) return -1;
  p += std::strlen("MemTotal:");
  char* end = nullptr;
  const long long kb = std::strtoll(p, &end, 10);
  if (end == p || kb < 0) return -1;
  // The figure is in kB, so 8192000 gives 8000; any remainder is dropped.
  return static_cast<int>(kb / 1024);
}

ScopedScriptedDevice::ScopedScriptedDevice(int system_memory_mb, int graphics_memory_mb) {
  auto d = std::make_unique<ScriptedDevice>(system_memory_mb, graphics_memory_mb);
  device_ = d.get();
  previous_ = install(std::move(d));
}

// Nested scopes unwind correctly because the innermost is destroyed first.
ScopedScriptedDevice::~ScopedScriptedDevice() { install(std::move(previous_)); }

}  // namespace device
}  // namespace recess
