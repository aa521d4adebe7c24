// Math types and the engine's rotation rules.
// Units: metres, seconds, degrees. Left-handed, +Y up, +Z forward, +X right.
// Euler angles (x, y, z) compose as: z about Z, then x about X, then y about Y (world-fixed),
// so q = qY * qX * qZ; read back they lie in [0, 360). GLM's quaternion algebra gives exactly
// these turning senses (a positive turn about Y takes +Z towards +X), so no handedness flips
// appear here; only the renderer converts to GL's clip space.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace recess {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

Color lerp(const Color& a, const Color& b, float t);
std::string to_string(const Color& c);

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

// Euler angles in degrees to a rotation, in the engine's order (z, then x, then y).
Quat euler(Vec3 degrees);
inline Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
// A rotation read back as Euler angles in degrees, each in [0, 360).
Vec3 euler_angles(const Quat& q);
Quat angle_axis(float degrees, Vec3 axis);
// The rotation whose forward (+Z) looks along `forward` with `up` as near to +Y as it can.
Quat look_rotation(Vec3 forward, Vec3 up = kUp);
// Turns `from` towards `to` by at most `max_degrees`.
Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees);
// The angle in degrees between two rotations, in [0, 180].
float angle(const Quat& a, const Quat& b);

// The signed shortest turn from angle a to angle b, in (-180, 180].
float delta_angle(float a, float b);
// Wraps an angle into [0, 360).
float wrap_angle(float a);
float clamp01(float v);
float lerp(float a, float b, float t);
float move_towards(float current, float target, float max_delta);
Vec3 clamp_magnitude(Vec3 v, float max_length);
bool approximately(float a, float b);

std::string to_string(Vec3 v);

}  // namespace recess
