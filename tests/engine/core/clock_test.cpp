// Local date-time: ticks since 0001-01-01 (100 ns units), the parse of --clock and the virtual
// clock following unscaled game time.
#include "engine/core/clock.h"
#include "engine/scene/frame_fixture.h"

#include <gtest/gtest.h>

namespace recess {
namespace {

// Checks calendar arithmetic on exact tick counts, then a clock driven by game frames. The at
// helper builds a date from its fields, with the time of day defaulting to midnight, so
// expectations can compare whole values. The LocalDateTime cases stand alone; the fixture at the
// end installs a global clock that advances with the stepped frames and puts the system clock back
// afterwards.
LocalDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  LocalDateTime t;
  t.year = y, t.month = mo, t.day = d, t.hour = h, t.minute = mi, t.second = s, t.millisecond = ms;
  return t;
}

TEST(LocalDateTime, TicksCountFromYearOne) {
  EXPECT_EQ(at(1, 1, 1).ticks(), 0);
  EXPECT_EQ(at(1970, 1, 1).ticks(), 621355968000000000LL);
  EXPECT_EQ(at(2000, 1, 1).ticks(), 630822816000000000LL);
  EXPECT_EQ(at(2000, 3, 1).ticks() - at(2000, 2, 28).ticks(), 2 * 864000000000LL);  // leap year
  EXPECT_EQ(at(1900, 3, 1).ticks() - at(1900, 2, 28).ticks(), 864000000000LL);      // not one
  // A millisecond is 10,000 ticks of 100 ns, so 123 of them add 1,230,000.
  EXPECT_EQ(at(2024, 5, 6, 7, 8, 9, 123).ticks() - at(2024, 5, 6, 7, 8, 9).ticks(), 1230000);
}

TEST(LocalDateTime, TicksRoundTrip) {
  for (const auto& t : {at(1, 1, 1), at(1600, 3, 1, 0, 0, 1), at(1999, 12, 31, 23, 59, 59),
                        at(2024, 2, 29, 12, 30, 5, 250), at(2100, 2, 28, 1, 2, 3),
                        at(9999, 12, 31, 23, 59, 59, 999)})
    EXPECT_EQ(LocalDateTime::from_ticks(t.ticks()), t) << t.iso();
}

TEST(LocalDateTime, PlusSecondsCrossesDaysMonthsAndYears) {
  // 30 s plus 45 s carries through minute, hour, day, month and year, leaving 15 s.
  EXPECT_EQ(at(2023, 12, 31, 23, 59, 30).plus_seconds(45), at(2024, 1, 1, 0, 0, 15));
  EXPECT_EQ(at(2024, 2, 28, 12).plus_seconds(86400), at(2024, 2, 29, 12));
  EXPECT_EQ(at(2023, 2, 28, 12).plus_seconds(86400), at(2023, 3, 1, 12));
  EXPECT_EQ(at(2024, 1, 1).plus_seconds(-1), at(2023, 12, 31, 23, 59, 59));
  EXPECT_EQ(at(2024, 1, 1).plus_seconds(0.25).millisecond, 250);
}

TEST(LocalDateTime, Parse) {
  const auto ok = LocalDateTime::parse("2024-02-29T23:05:09");
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, at(2024, 2, 29, 23, 5, 9));
  EXPECT_EQ(ok->iso(), "2024-02-29T23:05:09");
  for (const char* bad : {"", "2024-02-29", "2024-02-29 23:05:09", "2023-02-29T00:00:00",
                          "2024-13-01T00:00:00", "2024-00-10T00:00:00", "2024-04-31T00:00:00",
                          "2024-01-01T24:00:00", "2024-01-01T00:60:00", "2024-01-01T00:00:60",
                          "0000-01-01T00:00:00", "2024-01-01T00:00:0x", "2024-01-01T00:00:00Z",
                          "+024-01-01T00:00:00", "2024/01/01T00:00:00"})
    EXPECT_FALSE(LocalDateTime::parse(bad)) << bad;
}

class VirtualClockTest : public testing::FrameTest {
 protected:
  // The clock is global, so a virtual one left installed would reach later tests in the same
  // process.
  void TearDown() override {
    clock::set(std::make_unique<SystemClock>());
    FrameTest::TearDown();
  }
};

TEST_F(VirtualClockTest, FollowsUnscaledTime) {
  clock::set(std::make_unique<VirtualClock>(at(2024, 12, 31, 23, 59, 59)));
  Time::set_time_scale(0);  // a stopped game still sees the clock move
  // Sixty steps make one second of unscaled time, which carries 23:59:59 over into the new year.
  step(60);
  EXPECT_EQ(clock::now(), at(2025, 1, 1, 0, 0, 0));
  Time::set_time_scale(3);
  // Ninety more steps add 1.5 s; if the scale of 3 counted, they would add 4.5 s.
  step(90);
  EXPECT_EQ(clock::now(), at(2025, 1, 1, 0, 0, 1, 500));
}

}  // namespace
}  // namespace recess
