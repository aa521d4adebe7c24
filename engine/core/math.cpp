/*
 * Builds, reads back and compares rotations as quaternions, taking and returning degrees and
 * converting to radians only around the trigonometric calls. Degenerate input, such as a zero axis
 * or a zero forward, gives the identity instead of a division by zero. The scalar helpers below
 * serve the rotations too: euler_angles wraps its results with wrap_angle, and rotate_towards
 * measures its turn with angle.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace recess {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
}  // namespace

Color lerp(const Color& a, const Color& b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

std::string to_string(const Color& c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
  return buf;
}

Quat euler(Vec3 d) {
  const Quat qx = glm::angleAxis(d.x * kDegToRad, Vec3{1, 0, 0});
  const Quat qy = glm::angleAxis(d.y * kDegToRad, Vec3{0, 1, 0});
  const Quat qz = glm::angleAxis(d.z * kDegToRad, Vec3{0, 0, 1});
  return glm::normalize(qy * qx * qz);
}

Vec3 euler_angles(const Quat& q_in) {
  const Quat q = glm::normalize(q_in);
  // R = Ry * Rx * Rz; element (row r, column c) is m[c][r] in GLM's column-major layout.
  const glm::mat3 m = glm::mat3_cast(q);
  // In this product row 1, column 2 is -sin(x), free of y and z, so x is found first.
  const float r12 = m[2][1];
  // Rounding can push the sine just past 1, where asin would return NaN.
  const float sx = std::clamp(-r12, -1.0f, 1.0f);
  float x, y, z;
  // The y and z terms below both carry a factor cos(x). Past about 89.94 degrees it is too small
  // for atan2 to get a reliable angle from them.
  if (std::fabs(sx) < 0.9999995f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: y and z turn about the same axis; put it all in y.
    x = sx > 0 ? 3.14159265358979f / 2 : -3.14159265358979f / 2;
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {wrap_angle(x * kRadToDeg), wrap_angle(y * kRadToDeg), wrap_angle(z * kRadToDeg)};
}

Quat angle_axis(float degrees, Vec3 axis) {
  const float len = glm::length(axis);
  if (len < 1e-9f) return Quat{1, 0, 0, 0};
  return glm::angleAxis(degrees * kDegToRad, axis / len);
}

Quat look_rotation(Vec3 forward, Vec3 up) {
  const float len = glm::length(forward);
  if (len < 1e-9f) return Quat{1, 0, 0, 0};
  const Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  // Forward parallel to up leaves no cross product. With up = +Y, looking straight up or straight
  // down both give +X as right here.
  if (glm::length(r) < 1e-6f) r = glm::cross(Vec3{0, 0, -1} * (f.y > 0 ? 1.0f : -1.0f), f);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

float angle(const Quat& a, const Quat& b) {
  // atan2 of the difference rotation's halves: acos of a dot product near 1 cannot tell apart
  // angles under about 0.06 degrees in float.
  const Quat d = glm::inverse(glm::normalize(a)) * glm::normalize(b);
  const float s = glm::length(Vec3(d.x, d.y, d.z));
  // q and -q are the same rotation, so the sign of w is dropped; without that, w = -1 would read
  // as 360 degrees instead of 0.
  return 2.0f * std::atan2(s, std::fabs(d.w)) * kRadToDeg;
}

Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees) {
  const float total = angle(from, to);
  // Returns the target exactly once it is reached, and keeps a zero angle out of the division
  // below. Otherwise a limit of 10 on a 40 degree turn gives t = 0.25.
  if (total < 1e-4f) return to;
  const float t = std::min(1.0f, max_degrees / total);
  return glm::normalize(glm::slerp(from, to, t));
}

float wrap_angle(float a) {
  float r = std::fmod(a, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative such as -1e-6 plus 360 rounds to 360 in float, which would break the half-open
  // range.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

float delta_angle(float a, float b) {
  // From 350 to 10 the remainder is -340, which becomes 20; exactly -180 becomes 180.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * t; }

float move_towards(float current, float target, float max_delta) {
  if (std::fabs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}

Vec3 clamp_magnitude(Vec3 v, float max_length) {
  const float len = glm::length(v);
  if (len > max_length && len > 0) return v * (max_length / len);
  return v;
}

bool approximately(float a, float b) {
  // The tolerance is absolute up to magnitude 1 and relative above it: about 0.001 at 1000.
  return std::fabs(a - b) <= std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

std::string to_string(Vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
  return buf;
}

}  // namespace recess
