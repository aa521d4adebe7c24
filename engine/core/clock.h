// Local date and time: the system clock on the desktop, a virtual clock in headless runs that
// starts at --clock and advances with unscaled game time. A documented singleton.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace recess {

struct LocalDateTime {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int millisecond = 0;

  // 100-nanosecond intervals since 0001-01-01T00:00:00.
  std::int64_t ticks() const;
  static LocalDateTime from_ticks(std::int64_t ticks);
  LocalDateTime plus_seconds(double seconds) const;
  // YYYY-MM-DDTHH:MM:SS
  std::string iso() const;
  // Parses YYYY-MM-DDTHH:MM:SS; nothing on a malformed or impossible date.
  static std::optional<LocalDateTime> parse(std::string_view text);
  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime now() const = 0;
};

class SystemClock final : public Clock {
 public:
  LocalDateTime now() const override;
};

// Starts at a given date-time and follows the engine's unscaled time.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(LocalDateTime start) : start_(start) {}
  LocalDateTime now() const override;

 private:
  LocalDateTime start_;
};

namespace clock {
LocalDateTime now();
void set(std::unique_ptr<Clock> clock);
}  // namespace clock

}  // namespace recess
