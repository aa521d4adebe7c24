// The page's dynamic resolution: slow windows lower the scale by their pixels' share, fast ones
// raise it a step, a raise that went over the budget waits longer each time, and frames that
// are not drawing (a hidden page, a scene load) change nothing.
#include "app/web/dynamic_resolution.h"

#include <gtest/gtest.h>

namespace recess::web {
namespace {

void run(DynamicResolution& d, double ms, int windows = 1) {
  for (int i = 0; i < windows * DynamicResolution::kWindow; ++i) d.frame(ms);
}

TEST(DynamicResolution, LowersBySlowFramesPixelsAndStaysInRange) {
  DynamicResolution d(20, 0.5f, 1.0f, 1.0f);
  run(d, 40);  // twice the budget: about half the pixels, 0.67 of the size
  EXPECT_GE(d.scale(), 0.5f);
  EXPECT_LE(d.scale(), 0.6875f);
  run(d, 200, 5);
  EXPECT_FLOAT_EQ(d.scale(), 0.5f) << "never below the lowest";
  DynamicResolution fast(20, 0.5f, 1.0f, 0.75f);
  run(fast, 8, 10);
  EXPECT_FLOAT_EQ(fast.scale(), 1.0f) << "never above the highest";
}

TEST(DynamicResolution, AFailedRaiseWaitsLongerEachTime) {
  // A display at 60 Hz: 16.7 ms while the frame fits, 33 ms once it does not (above 0.75).
  DynamicResolution d(20, 0.5f, 1.0f, 0.75f);
  int raises = 0;
  float last = d.scale();
  for (int w = 0; w < 200; ++w) {
    run(d, d.scale() > 0.76f ? 33.3 : 16.7);
    if (d.scale() > last) ++raises;
    last = d.scale();
  }
  EXPECT_LE(d.scale(), 0.8125f);
  // Waits of 1, 2, 4, ... 64 windows: a handful of tries in 200 windows, not one every other.
  EXPECT_LE(raises, 10);
  EXPECT_GE(raises, 3);
}

TEST(DynamicResolution, IgnoresFramesThatAreNotDrawing) {
  DynamicResolution d(20, 0.5f, 1.0f, 1.0f);
  run(d, 1000, 3);  // a hidden tab
  run(d, 0, 3);
  EXPECT_FLOAT_EQ(d.scale(), 1.0f);
  DynamicResolution odd(20, 0.5f, 1.0f, 0.3f);
  EXPECT_FLOAT_EQ(odd.scale(), 0.5f) << "a start outside the range is brought into it";
}

}  // namespace
}  // namespace recess::web
