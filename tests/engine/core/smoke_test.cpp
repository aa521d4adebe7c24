/*
 * Checks that wrapping takes -90 degrees to its positive equal, 270.
 */
#include "engine/core/math.h"
#include <gtest/gtest.h>
TEST(Smoke, Builds) { EXPECT_EQ(recess::wrap_angle(-90), 270); }
