/*
 * Paints with a brush near two surfaces and checks which one takes the mark and what it keeps.
 * Each `paint` call picks a surface within `reach` and returns it, or null; a kept mark goes into
 * that surface's list, while a preview is held apart from it. The painted fraction is then read
 * back from the marks.
 */
#include "engine/fx/surface_painter.h"
#include "engine/scene/frame_fixture.h"
#include "engine/scene/game_object.h"

#include <gtest/gtest.h>

namespace recess {
namespace {

class SurfacePainterTest : public testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    candy = &scene().create("Candy").add_component<PaintSurface>();
    candy->half_extents = {0.1f, 0.1f};
    far_surface = &scene().create("Far").add_component<PaintSurface>();
    // Five units away, ten times the brush's reach, so marks made near the origin can only land on
    // the candy.
    far_surface->transform().set_position({5, 0, 0});
    brush = &scene().create("Point").add_component<SurfacePainter>();
    brush->radius = 0.01f;
    brush->reach = 0.5f;
  }
  PaintSurface* candy = nullptr;
  PaintSurface* far_surface = nullptr;
  SurfacePainter* brush = nullptr;
};

TEST_F(SurfacePainterTest, MarksLandOnTheNearestSurfaceInReach) {
  const Quat none{0, 0, 0, 0};  // the needle hands an all-zero rotation
  EXPECT_EQ(brush->paint(false, 0, 0, 0, {0.02f, 0, 0}, none), candy);
  ASSERT_EQ(candy->marks().size(), 1u);
  EXPECT_EQ(candy->marks()[0].position, Vec3(0.02f, 0, 0));
  EXPECT_EQ(candy->marks()[0].radius, 0.01f);
  EXPECT_TRUE(far_surface->marks().empty());
  EXPECT_EQ(brush->paint(false, 0, 0, 0, {2.5f, 0, 0}, none), nullptr) << "out of reach of both";
}

TEST_F(SurfacePainterTest, HeldBrushAddsNoCopiesAndPreviewsAreNotKept) {
  const Quat none{0, 0, 0, 0};
  for (int i = 0; i < 100; ++i) brush->paint(false, 0, 0, 0, {0, 0, 0}, none);
  EXPECT_EQ(candy->marks().size(), 1u);
  // The count rises with each kept stroke even when the mark list does not, so the two answer
  // different questions.
  EXPECT_EQ(candy->paint_count(), 100u);
  brush->paint(true, 0, 0, 0, {0.05f, 0, 0}, none);
  EXPECT_EQ(candy->marks().size(), 1u);
  ASSERT_TRUE(candy->preview().has_value());
  EXPECT_EQ(candy->preview()->position, Vec3(0.05f, 0, 0));
}

TEST_F(SurfacePainterTest, PaintedFractionGrowsWithCoverage) {
  const Quat none{0, 0, 0, 0};
  EXPECT_EQ(candy->painted_fraction(), 0);
  brush->radius = 0.02f;
  brush->paint(false, 0, 0, 0, {0, 0, 0}, none);
  const float one = candy->painted_fraction();
  // A disc of radius 0.02 on a 0.2 x 0.2 square: pi * 0.0004 / 0.04, about 3 %.
  EXPECT_NEAR(one, 0.0314f, 0.005f);
  // The centres are about 0.071 apart, more than the two radii together (0.04), and the disc ends
  // at 0.07, inside the edge at 0.1. With no overlap and nothing cut off, the fraction doubles.
  brush->paint(false, 0, 0, 0, {0.05f, 0, 0.05f}, none);
  EXPECT_NEAR(candy->painted_fraction(), 2 * one, 0.005f);
}

}  // namespace
}  // namespace recess
