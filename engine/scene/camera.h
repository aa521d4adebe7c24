// Camera: a perspective (or orthographic) view from its object's pose, looking along +Z.
// The active camera is the enabled one on an active object with the highest depth, the first
// created among equals.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

#include <optional>
#include <span>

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
  // Alpha above 0 turns the background into a vertical gradient: `background` at the bottom of
  // the screen, this colour at the top.
  Color background_top{0, 0, 0, 0};

  // The vertical field of view on a screen of this aspect (width / height): field_of_view as
  // set for the portrait phone (9:16) and wider screens, widened on narrower ones so that the
  // horizontal view never falls below the portrait one. The renderer projects with it too.
  float vertical_fov(float aspect) const;
  // Half the orthographic view's height on a screen of this aspect, widened the same way.
  float orthographic_half_height(float aspect) const;

  // Projects a world point to screen pixels for a screen of the given size; nothing when it
  // lies behind the camera.
  std::optional<Vec2> world_to_screen(Vec3 world, Vec2 screen) const;
  // The same with this frame's view_matrix() taken once for many points.
  std::optional<Vec2> world_to_screen(Vec3 world, Vec2 screen, const Mat4& view) const;
  Ray screen_point_to_ray(Vec2 pixel, Vec2 screen) const;
  // View and projection for the renderer: camera space with +Z forward (left-handed).
  Mat4 view_matrix() const;

  static Camera* active(const Scene& scene);
};

// The share of the screen's width or height kept clear at each edge when framing (0.1: a tenth).
struct FrameMargins {
  float left = 0.08f, right = 0.08f, bottom = 0.08f, top = 0.08f;
};

// Where a perspective camera with this rotation and vertical field of view stands, nearest the
// points, so that every point projects inside the screen less the margins (and at least
// `min_distance` in front of it along its view). Nothing to frame: the origin.
Vec3 framing_position(Quat rotation, float vertical_fov, float aspect,
                      std::span<const Vec3> points, FrameMargins margins, float min_distance);

}  // namespace recess
