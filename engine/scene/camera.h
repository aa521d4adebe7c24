// Camera: a perspective (or orthographic) view from its object's pose, looking along +Z.
// The active camera is the enabled one on an active object with the highest depth, the first
// created among equals.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

#include <optional>

namespace recess {

class Camera : public Component {
 public:
  float field_of_view = 60;  // vertical, degrees
  float near_clip = 0.3f;
  float far_clip = 1000;
  bool orthographic = false;
  float orthographic_size = 5;  // half the view's height in metres
  float depth = 0;
  Color background{0.45f, 0.62f, 0.82f, 1};

  // Projects a world point to screen pixels for a screen of the given size; nothing when it
  // lies behind the camera.
  std::optional<Vec2> world_to_screen(Vec3 world, Vec2 screen) const;
  Ray screen_point_to_ray(Vec2 pixel, Vec2 screen) const;
  // View and projection for the renderer: camera space with +Z forward (left-handed).
  Mat4 view_matrix() const;

  static Camera* active(const Scene& scene);
};

}  // namespace recess
