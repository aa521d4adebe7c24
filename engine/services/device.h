// Device: what the game may ask of the machine it runs on. System memory in megabytes (from
// /proc/meminfo, else sysconf), graphics memory in megabytes (0 until the renderer reports it,
// so 0 in headless runs) and vibration, which is recorded with its length and game time and
// otherwise does nothing on the desktop; with the player's vibration switch off it is not even
// recorded. A documented singleton: device::get() is the installed service, the system one
// unless a test or the headless driver installs a scripted one.
// Depends on: core/time (for the time of a vibration). Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

namespace recess {

struct Vibration {
  int milliseconds = 0;
  double time = 0;  // unscaled game time, seconds
};

class DeviceService {
 public:
  static constexpr std::size_t kKeptVibrations = 256;

  virtual ~DeviceService() = default;
  virtual int system_memory_mb() const = 0;
  int graphics_memory_mb() const { return graphics_mb_; }
  // The renderer calls this once it knows its video memory.
  void set_graphics_memory_mb(int mb) { graphics_mb_ = mb; }

  // Does nothing while the player has vibration switched off.
  void vibrate(int milliseconds);
  void set_vibration_enabled(bool on) { vibration_enabled_ = on; }
  bool vibration_enabled() const { return vibration_enabled_; }
  std::uint64_t vibration_count() const { return vibrations_total_; }
  // The most recent vibrations, oldest first (a needle held on the candy vibrates every frame).
  const std::deque<Vibration>& recent_vibrations() const { return vibrations_; }

 private:
  int graphics_mb_ = 0;
  bool vibration_enabled_ = true;
  std::uint64_t vibrations_total_ = 0;
  std::deque<Vibration> vibrations_;
};

// Reads the machine's memory once, on first use.
class SystemDevice final : public DeviceService {
 public:
  int system_memory_mb() const override;

 private:
  mutable int memory_mb_ = -1;
};

// Reports what a test sets.
class ScriptedDevice final : public DeviceService {
 public:
  explicit ScriptedDevice(int system_memory_mb = 4096, int graphics_memory_mb = 0);
  int system_memory_mb() const override { return memory_mb_; }
  void set_system_memory_mb(int mb) { memory_mb_ = mb; }

 private:
  int memory_mb_;
};

namespace device {
DeviceService& get();
// Installs a service; returns the one it replaces (empty when that was the default).
std::unique_ptr<DeviceService> install(std::unique_ptr<DeviceService> service);
// Megabytes from the text of /proc/meminfo ("MemTotal: N kB"), or -1 when it is not there.
int parse_meminfo_mb(const char* text);

// Installs a scripted device for a scope and puts the previous service back after it.
class ScopedScriptedDevice {
 public:
  explicit ScopedScriptedDevice(int system_memory_mb = 4096, int graphics_memory_mb = 0);
  ~ScopedScriptedDevice();
  ScopedScriptedDevice(const ScopedScriptedDevice&) = delete;
  ScopedScriptedDevice& operator=(const ScopedScriptedDevice&) = delete;
  ScriptedDevice& operator*() const { return *device_; }
  ScriptedDevice* operator->() const { return device_; }

 private:
  ScriptedDevice* device_;
  std::unique_ptr<DeviceService> previous_;
};
}  // namespace device

}  // namespace recess
