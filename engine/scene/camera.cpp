#include "engine/scene/camera.h"

#include <cmath>

namespace recess {

Mat4 Camera::view_matrix() const {
  const Transform& t = transform();
  const Mat4 world = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(world);
}

std::optional<Vec2> Camera::world_to_screen(Vec3 world, Vec2 screen) const {
  const Vec3 c = Vec3(view_matrix() * Vec4(world, 1.0f));
  const float aspect = screen.x / screen.y;
  float nx, ny;
  if (orthographic) {
    nx = c.x / (orthographic_size * aspect);
    ny = c.y / orthographic_size;
  } else {
    if (c.z <= 1e-5f) return std::nullopt;
    const float f = 1.0f / std::tan(glm::radians(field_of_view) * 0.5f);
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
    const Vec3 local{nx * orthographic_size * aspect, ny * orthographic_size, 0};
    return {t.position() + r * local, r * kForward};
  }
  const float h = std::tan(glm::radians(field_of_view) * 0.5f);
  const Vec3 dir = glm::normalize(Vec3{nx * h * aspect, ny * h, 1.0f});
  return {t.position(), r * dir};
}

Camera* Camera::active(const Scene& scene) {
  Camera* best = nullptr;
  for (Camera* c : scene.find_objects_of_type<Camera>())
    if (!best || c->depth > best->depth) best = c;
  return best;
}

}  // namespace recess
