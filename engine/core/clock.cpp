/*
 * Turns calendar fields into a single count of ticks and back, so that adding time is one integer
 * addition with no carrying between fields. One process-wide clock answers clock::now(): the
 * system clock until set() puts another in its place. The virtual clock works its time out afresh
 * from its start at each call, so rounding does not build up.
 */
#include "engine/core/clock.h"

#include "engine/core/time.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace recess {

namespace {
constexpr std::int64_t kTicksPerSecond = 10'000'000;

// Days from 0001-01-01 (proleptic Gregorian).
std::int64_t days_from_civil(int y, int m, int d) {
  // The year is counted from March, which puts the leap day last: January and February belong to
  // the year before.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The days before a month counted from March: 1 March gives 0, 1 January (month 10) gives 1532 /
  // 5 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719162 days lie between 0001-01-01 and 1970-01-01; this yields days since 1970 first.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468 + 719162;
}

void civil_from_days(std::int64_t z, int& y, int& m, int& d) {
  z = z - 719162 + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365, or the last day of an era would spill into a
  // year 400: 146096 - 100 + 4 - 1 = 145999, which gives 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// The month must be 1 to 12, as it indexes the table; parse() checks that first.
int days_in_month(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : days[m - 1];
}

std::unique_ptr<Clock>& global() {
  static std::unique_ptr<Clock> c = std::make_unique<SystemClock>();
  return c;
}
}  // namespace

std::int64_t LocalDateTime::ticks() const {
  const std::int64_t days = days_from_civil(year, month, day);
  const std::int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
  return secs * kTicksPerSecond + static_cast<std::int64_t>(millisecond) * 10'000;
}

LocalDateTime LocalDateTime::from_ticks(std::int64_t t) {
  LocalDateTime r;
  std::int64_t secs = t / kTicksPerSecond;
  // Ticks short of a whole millisecond are dropped: 19'999 give 1 ms.
  r.millisecond = static_cast<int>((t % kTicksPerSecond) / 10'000);
  const std::int64_t days = secs / 86400;
  std::int64_t rem = secs % 86400;
  civil_from_days(days, r.year, r.month, r.day);
  r.hour = static_cast<int>(rem / 3600);
  rem %= 3600;
  r.minute = static_cast<int>(rem / 60);
  r.second = static_cast<int>(rem % 60);
  return r;
}

LocalDateTime LocalDateTime::plus_seconds(double seconds) const {
  // Rounded to the nearest tick, since a fraction such as 0.1 s has no exact double.
  return from_ticks(ticks() + static_cast<std::int64_t>(std::llround(seconds * kTicksPerSecond)));
}

std::string LocalDateTime::iso() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute,
                second);
  return buf;
}

std::optional<LocalDateTime> LocalDateTime::parse(std::string_view text) {
  // The fixed length keeps every index below in bounds, and turns away fractions of a second and
  // zone suffixes.
  if (text.size() != 19) return std::nullopt;
  auto digits = [&](std::size_t pos, std::size_t n, int& out) {
    int v = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      v = v * 10 + (text[i] - '0');
    }
    out = v;
    return true;
  };
  LocalDateTime r;
  if (!digits(0, 4, r.year) || text[4] != '-' || !digits(5, 2, r.month) || text[7] != '-' ||
      !digits(8, 2, r.day) || text[10] != 'T' || !digits(11, 2, r.hour) || text[13] != ':' ||
      !digits(14, 2, r.minute) || text[16] != ':' || !digits(17, 2, r.second))
    return std::nullopt;
  // The month's range is tested before days_in_month() uses it. Digits alone cannot make a
  // negative, so the time fields need only upper bounds.
  if (r.year < 1 || r.month < 1 || r.month > 12 || r.day < 1 ||
      r.day > days_in_month(r.year, r.month) || r.hour > 23 || r.minute > 59 || r.second > 59)
    return std::nullopt;
  return r;
}

LocalDateTime SystemClock::now() const {
  const auto now = std::chrono::system_clock::now();
  const std::time_t tt = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&tt, &tm);
  LocalDateTime r;
  r.year = tm.tm_year + 1900;
  r.month = tm.tm_mon + 1;
  r.day = tm.tm_mday;
  r.hour = tm.tm_hour;
  r.minute = tm.tm_min;
  r.second = tm.tm_sec;
  // Taken from the same reading as the seconds, so the two cannot straddle a second's turn.
  r.millisecond = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  return r;
}

LocalDateTime VirtualClock::now() const { return start_.plus_seconds(Time::unscaled_time()); }

namespace clock {
LocalDateTime now() { return global()->now(); }
// Takes ownership and destroys the clock before it; null must not be passed, as now() calls
// through the pointer unchecked.
void set(std::unique_ptr<Clock> c) { global() = std::move(c); }
}  // namespace clock

}  // namespace recess
