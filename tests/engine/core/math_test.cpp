// Euler angles: the composition order (z, then x, then y, world-fixed), the turning senses of a
// left-handed +Y-up frame, and read-back into [0, 360).
#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace recess {
namespace {

void expect_near(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Euler, SingleAxisTurnsFollowTheLeftHandedFrame) {
  expect_near(euler(0, 90, 0) * kForward, kRight);   // yaw right takes forward to +X
  expect_near(euler(90, 0, 0) * kForward, -kUp);     // pitch down
  expect_near(euler(0, 0, 90) * kRight, kUp);        // roll
}

TEST(Euler, ComposesZThenXThenY) {
  // Each probe gives a different answer for any other order of the three turns.
  expect_near(euler(90, 90, 0) * kForward, -kUp);       // x first would leave it along +X
  expect_near(euler(90, 0, 90) * kRight, kForward);     // z first, then x
  expect_near(euler(0, 90, 90) * kRight, kUp);          // z first, then y leaves +Y alone
  const Quat q = euler(30, 40, 50);
  const Quat expected = angle_axis(40, kUp) * angle_axis(30, kRight) * angle_axis(50, kForward);
  EXPECT_LT(angle(q, expected), 1e-3f);
}

struct ReadBack {
  Vec3 in;
  Vec3 out;
};

class EulerReadBack : public ::testing::TestWithParam<ReadBack> {};

TEST_P(EulerReadBack, ReturnsTheSameAnglesWrappedIntoRange) {
  const Vec3 got = euler_angles(euler(GetParam().in));
  expect_near(got, GetParam().out, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EulerReadBack,
    ::testing::Values(ReadBack{{0, 0, 0}, {0, 0, 0}}, ReadBack{{10, 20, 30}, {10, 20, 30}},
                      ReadBack{{-30, 200, 45}, {330, 200, 45}},
                      ReadBack{{10, -10, 370}, {10, 350, 10}},
                      ReadBack{{0, -90, 0}, {0, 270, 0}}, ReadBack{{80, 120, 250}, {80, 120, 250}},
                      ReadBack{{-80, 359, 1}, {280, 359, 1}}));

TEST(Euler, ReadBackRebuildsTheSameRotationEverywhereIncludingStraightUpAndDown) {
  for (float x = -180; x <= 180; x += 15)
    for (float y = -180; y <= 180; y += 30)
      for (float z = -180; z <= 180; z += 45) {
        const Quat q = euler(x, y, z);
        const Vec3 e = euler_angles(q);
        for (int i = 0; i < 3; ++i) {
          EXPECT_GE(e[i], 0.0f);
          EXPECT_LT(e[i], 360.0f);
        }
        EXPECT_LT(angle(euler(e), q), 0.01f) << x << " " << y << " " << z;
      }
}

TEST(Euler, TinyNegativeAnglesReadBackAsZeroNotThreeSixty) {
  const Vec3 e = euler_angles(euler(0, -1e-6f, 0));
  EXPECT_LT(e.y, 360.0f);
  EXPECT_EQ(wrap_angle(-1e-7f) < 360.0f, true);
}

TEST(Angles, AngleBetweenRotationsResolvesSmallTurns) {
  EXPECT_NEAR(angle(Quat{1, 0, 0, 0}, euler(0, 0.01f, 0)), 0.01f, 1e-4f);
  EXPECT_NEAR(angle(euler(0, 10, 0), euler(0, 10.02f, 0)), 0.02f, 1e-4f);
  EXPECT_NEAR(angle(euler(0, 0, 0), euler(0, 270, 0)), 90, 1e-3f);  // the shorter way
  EXPECT_NEAR(angle(euler(0, 0, 0), -euler(0, 30, 0)), 30, 1e-3f);  // either sign of q
  const Quat q = rotate_towards(euler(0, 0, 0), euler(0, 90, 0), 0.03f);
  EXPECT_NEAR(euler_angles(q).y, 0.03f, 1e-4f);
}

TEST(Angles, DeltaAngleIsTheShorterSignedTurn) {
  struct Case {
    float a, b, d;
  } cases[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, -180, 180},
               {720, 10, 10}, {-90, 90, 180}, {45, 44, -1},  {0, 540, 180}};
  for (const auto& c : cases) EXPECT_NEAR(delta_angle(c.a, c.b), c.d, 1e-4f) << c.a << " " << c.b;
}

}  // namespace
}  // namespace recess
