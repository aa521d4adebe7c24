/*
 * Drives a path follower frame by frame and checks where its transform ends up. The fixture puts a
 * follower on a list of points and counts its end callbacks in `ends`; the tests set FollowSpeed,
 * step frames and compare position, path length and that count. The expected numbers rest on 60
 * frames per second: 60 steps at speed 1.5 cover 1.5 units.
 */
#include "engine/fx/path_follower.h"
#include "engine/scene/frame_fixture.h"
#include "engine/scene/game_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace recess {
namespace {

class PathFollowerTest : public testing::FrameTest {
 protected:
  PathFollower& make(std::vector<Vec3> points, bool smooth) {
    auto& f = scene().create("Needle").add_component<PathFollower>();
    f.set_points(std::move(points), smooth);
    f.on_end_reached.push_back([this] { ++ends; });
    return f;
  }
  int ends = 0;
};

TEST_F(PathFollowerTest, MovesAtFollowSpeedAndRaisesTheEndOnce) {
  PathFollower& f = make({{0, 0, 0}, {3, 0, 0}}, false);
  step(10);
  EXPECT_EQ(f.transform().position(), Vec3(0, 0, 0)) << "speed 0 holds still";

  f.FollowSpeed = 1.5f;
  step(60);
  EXPECT_NEAR(f.transform().position().x, 1.5f, 1e-3f);
  EXPECT_EQ(ends, 0);
  f.FollowSpeed = 0;  // a release stops the needle where it is
  step(30);
  EXPECT_NEAR(f.transform().position().x, 1.5f, 1e-3f);

  f.FollowSpeed = 1.5f;
  // The pause kept the distance, so 1.5 of the 3 units remain: 60 frames at speed 1.5, give or
  // take one for rounding.
  const int frames = frames_until([&] { return ends > 0; }, 200);
  EXPECT_NEAR(frames, 60, 1);
  EXPECT_EQ(f.transform().position(), Vec3(3, 0, 0));
  step(60);
  EXPECT_EQ(ends, 1) << "the end is raised once";
  EXPECT_TRUE(f.end_reached());

  f.restart();
  EXPECT_EQ(f.transform().position(), Vec3(0, 0, 0));
  frames_until([&] { return ends > 1; }, 200);
  EXPECT_EQ(ends, 2) << "a restarted path ends again";
}

TEST_F(PathFollowerTest, DisabledFollowerDoesNotMove) {
  PathFollower& f = make({{0, 0, 0}, {0, 0, 1}}, false);
  f.FollowSpeed = 10;
  f.set_enabled(false);
  step(30);
  EXPECT_EQ(f.transform().position(), Vec3(0, 0, 0));
  EXPECT_EQ(ends, 0);
}

TEST_F(PathFollowerTest, SplinePassesThroughItsPointsAtAnEvenSpeed) {
  // Half a circle of radius 1 in nine points: the spline is close to the arc.
  std::vector<Vec3> pts;
  for (int i = 0; i <= 8; ++i) {
    const float a = std::numbers::pi_v<float> * static_cast<float>(i) / 8;
    pts.push_back({std::cos(a), 0, std::sin(a)});
  }
  PathFollower& f = make(pts, true);
  EXPECT_NEAR(f.length(), std::numbers::pi_v<float>, 0.01f);
  // Half the length is the fifth point, at angle pi / 2, so the spline must pass through (0, 0,
  // 1).
  EXPECT_NEAR(glm::length(f.point_at(f.length() / 2) - Vec3(0, 0, 1)), 0, 1e-3f);

  f.FollowSpeed = 0.6f;
  f.set_distance(0);
  Vec3 last = f.transform().position();
  for (int i = 0; i < 400 && ends == 0; ++i) {
    step();
    const float moved = glm::length(f.transform().position() - last);
    last = f.transform().position();
    // 0.01 units per frame, within 2 %. The frame that reaches the end is left out because it may
    // cover only the remainder. About 315 frames are needed, so the limit of 400 just stops a
    // stuck follower.
    if (ends == 0) { ASSERT_NEAR(moved, 0.6f / 60, 0.6f / 60 * 0.02f) << "frame " << i; }
  }
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(f.transform().position(), pts.back());
}

}  // namespace
}  // namespace recess
