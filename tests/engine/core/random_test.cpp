// The global generator: range ends (floats include both, integers exclude the top) and replay
// after a whole-state save and restore.
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace recess {
namespace {

TEST(Random, FloatDrawsReachBothEnds) {
  // An all-zero state draws 0; this state draws 0x7FFFFF in the low bits, the largest value.
  Xorshift128 g;
  g.set_state({0, 0, 0, 0});
  EXPECT_EQ(g.range(2.5f, 7.0f), 2.5f);
  g.set_state({0, 0, 0, 0x7FFFF0u});
  EXPECT_EQ(g.value(), 1.0f);
  g.set_state({0, 0, 0, 0x7FFFF0u});
  EXPECT_EQ(g.range(2.5f, 7.0f), 7.0f);
  g.set_state({0, 0, 0, 0x7FFFF0u});
  EXPECT_EQ(g.range(-0.3f, 0.9f), 0.9f);
}

TEST(Random, FloatDrawsStayInsideTheRange) {
  random::init_state(7);
  for (int i = 0; i < 100000; ++i) {
    const float v = random::range(-0.3f, 0.9f);
    ASSERT_GE(v, -0.3f);
    ASSERT_LE(v, 0.9f);
  }
}

TEST(Random, IntegerDrawsExcludeTheTop) {
  random::init_state(11);
  std::set<int> seen;
  for (int i = 0; i < 10000; ++i) seen.insert(random::range(-2, 3));
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
  for (int i = 0; i < 1000; ++i) ASSERT_LT(random::range(INT32_MIN, INT32_MAX), INT32_MAX);
  EXPECT_EQ(random::range(5, 5), 5);
  EXPECT_EQ(random::range(5, 2), 5);
  EXPECT_EQ(random::range(0, 1), 0);
}

std::vector<float> draw(int n) {
  std::vector<float> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(random::value());
    out.push_back(static_cast<float>(random::range(0, 1000)));
    out.push_back(random::range(-5.0f, 5.0f));
  }
  return out;
}

TEST(Random, ReplaysAfterRestoringTheState) {
  random::init_state(1234);
  draw(17);
  const RandomState saved = random::state();
  const auto first = draw(50);
  draw(3);
  random::set_state(saved);
  EXPECT_EQ(random::state(), saved);
  EXPECT_EQ(draw(50), first);
}

TEST(Random, SameSeedSameStreamOtherSeedOtherStream) {
  random::init_state(42);
  const auto a = draw(20);
  random::init_state(42);
  EXPECT_EQ(draw(20), a);
  random::init_state(43);
  EXPECT_NE(draw(20), a);
  random::init_state(0);  // a zero seed must not give the stuck all-zero state
  EXPECT_NE(random::state(), (RandomState{0, 0, 0, 0}));
  std::set<float> distinct;
  for (float v : draw(20)) distinct.insert(v);
  EXPECT_GT(distinct.size(), 10u);
}

}  // namespace
}  // namespace recess
