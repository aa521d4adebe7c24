#include "engine/scene/camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace recess {

namespace {
constexpr float kPortraitAspect = 9.0f / 16.0f;
}

float Camera::vertical_fov(float aspect) const {
  if (aspect >= kPortraitAspect || aspect <= 0) return field_of_view;
  const float half = std::tan(glm::radians(field_of_view) * 0.5f) * kPortraitAspect / aspect;
  return glm::degrees(2.0f * std::atan(half));
}

float Camera::orthographic_half_height(float aspect) const {
  if (aspect >= kPortraitAspect || aspect <= 0) return orthographic_size;
  return orthographic_size * kPortraitAspect / aspect;
}

Mat4 Camera::view_matrix() const {
  const Transform& t = transform();
  const Mat4 world = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(world);
}

std::optional<Vec2> Camera::world_to_screen(Vec3 world, Vec2 screen) const {
  return world_to_screen(world, screen, view_matrix());
}

std::optional<Vec2> Camera::world_to_screen(Vec3 world, Vec2 screen, const Mat4& view) const {
  const Vec3 c = Vec3(view * Vec4(world, 1.0f));
  const float aspect = screen.x / screen.y;
  float nx, ny;
  if (orthographic) {
    const float half = orthographic_half_height(aspect);
    nx = c.x / (half * aspect);
    ny = c.y / half;
  } else {
    if (c.z <= 1e-5f) return std::nullopt;
    const float f = 1.0f / std::tan(glm::radians(vertical_fov(aspect)) * 0.5f);
    nx = c.x * f / aspect / c.z;
    ny = c.y * f / c.z;
  }
  return Vec2{(nx * 0.5f + 0.5f) * screen.x, (ny * 0.5f + 0.5f) * screen.y};
}

Ray Camera::screen_point_to_ray(Vec2 pixel, Vec2 screen) const {
  const float aspect = screen.x / screen.y;
  const float nx = pixel.x / screen.x * 2 - 1;
  const float ny = pixel.y / screen.y * 2 - 1;
  const Transform& t = transform();
  const Quat r = t.rotation();
  if (orthographic) {
    const float half = orthographic_half_height(aspect);
    const Vec3 local{nx * half * aspect, ny * half, 0};
    return {t.position() + r * local, r * kForward};
  }
  const float h = std::tan(glm::radians(vertical_fov(aspect)) * 0.5f);
  const Vec3 dir = glm::normalize(Vec3{nx * h * aspect, ny * h, 1.0f});
  return {t.position(), r * dir};
}

Camera* Camera::active(const Scene& scene) {
  Camera* best = nullptr;
  for (Camera* c : scene.cameras())
    if (c->is_active_and_enabled() && (!best || c->depth > best->depth)) best = c;
  return best;
}

}  // namespace recess

namespace recess {

// In camera axes the view stands at (sx, sy, -d) from the points' origin. A point at (x, y, z)
// projects to x' = (x - sx) / (z + d) * f, which lies in [lo, hi] exactly when
// sx + lo' d <= x - lo' z and sx + hi' d >= x - hi' z (lo' = lo / f); over all points the interval
// left for sx is non-empty from one distance on, found in closed form for each axis.
Vec3 framing_position(Quat rotation, float vertical_fov, float aspect,
                      std::span<const Vec3> points, FrameMargins m, float min_distance) {
  if (points.empty()) return Vec3{0};
  Vec3 origin{0};
  for (const Vec3& p : points) origin += p;
  origin /= static_cast<float>(points.size());
  const Quat inv = glm::inverse(rotation);
  const float ty = std::tan(glm::radians(vertical_fov) * 0.5f), tx = ty * aspect;
  struct Axis {
    float lo, hi;  // allowed x / z (or y / z) slopes
    float max_a = -std::numeric_limits<float>::infinity();
    float min_b = std::numeric_limits<float>::infinity();
    float distance() const { return (max_a - min_b) / (hi - lo); }
    float shift(float d) const { return 0.5f * ((max_a - hi * d) + (min_b - lo * d)); }
  };
  Axis ax{(-1 + 2 * m.left) * tx, (1 - 2 * m.right) * tx};
  Axis ay{(-1 + 2 * m.bottom) * ty, (1 - 2 * m.top) * ty};
  float d = min_distance;
  for (const Vec3& p : points) {
    const Vec3 v = inv * (p - origin);
    ax.max_a = std::max(ax.max_a, v.x - ax.hi * v.z);
    ax.min_b = std::min(ax.min_b, v.x - ax.lo * v.z);
    ay.max_a = std::max(ay.max_a, v.y - ay.hi * v.z);
    ay.min_b = std::min(ay.min_b, v.y - ay.lo * v.z);
    d = std::max(d, min_distance - v.z);
  }
  d = std::max({d, ax.distance(), ay.distance()});
  return origin + rotation * Vec3{ax.shift(d), ay.shift(d), -d};
}

}  // namespace recess
