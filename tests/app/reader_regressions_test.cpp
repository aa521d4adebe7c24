// Inputs the fuzzers found, kept as cases: the readers refuse them instead of passing on a value
// that is not what the text says.
#include "app/run/script.h"
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>

namespace {

TEST(ReaderRegressions, ScriptCoordinatesPastTheFloatRangeAreRefusedNotMadeInfinite) {
  // Each number is finite as a double but past the float maximum of about 3.4028e38, so narrowing
  // it would give infinity. The cases cover x and y, both signs and three verbs.
  for (const char* text : {"1 tap 1e39 2\n", "1 down 3 -1e39\n", "1 move 1e308 0\n"}) {
    const auto p = recess::app::parse_script(text);
    ASSERT_TRUE(p.error) << text;
    EXPECT_EQ(p.error->line, 1) << text;
    EXPECT_NE(p.error->message.find("coordinates"), std::string::npos) << p.error->message;
  }
  // Just inside the range, so a reader that refused large coordinates outright would fail here.
  const auto ok = recess::app::parse_script("1 tap 3.4e38 -3.4e38\n");
  ASSERT_FALSE(ok.error);
  EXPECT_GT(ok.events[0].x, 3e38f);
}

TEST(ReaderRegressions, PreferenceIntegersPastThirtyTwoBitsAreRefusedAtAnySign) {
  const auto file = [](const char* number) {
    return std::string(R"({"format":"recess-prefs","version":1,"values":{"LevelName":)") + number + "}}";
  };
  // Keeping only the low 32 bits would turn the first number into -1 and the second into 0, both
  // ordinary-looking values. The last two lie one step outside each end of the range.
  for (const char* n : {"18446744073709551615", "9223372036854775808", "2147483648", "-2147483649"})
    EXPECT_FALSE(recess::PrefStore::parse(file(n))) << n;
  for (const char* n : {"2147483647", "-2147483648", "0"}) {
    const auto v = recess::PrefStore::parse(file(n));
    ASSERT_TRUE(v) << n;
    EXPECT_EQ(std::get<std::int32_t>(v->at("LevelName")), std::stoll(n)) << n;
  }
}

TEST(ReaderRegressions, AStringThatIsNotUtf8IsWrittenInsteadOfThrowing) {
  // The byte 0xff occurs nowhere in valid UTF-8.
  std::map<std::string, recess::PrefStore::Value> values{{"LastScene", std::string("Su\xffgar")}};
  std::string text;
  ASSERT_NO_THROW(text = recess::PrefStore::serialize(values));
  const auto back = recess::PrefStore::parse(text);
  ASSERT_TRUE(back);
  // Only the entry count is checked, since the bad byte need not survive the round trip.
  EXPECT_EQ(back->size(), 1u);
}

}  // namespace
