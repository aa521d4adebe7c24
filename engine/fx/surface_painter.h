// Surface painting: a PaintSurface keeps the marks painted on it (world point, radius, colour)
// for the renderer to draw as decals and the trace to list; a SurfacePainter is the brush that
// paints them, handed a hit point by game code each frame of contact.
// Depends on: scene, core/math. Limits: marks are discs facing the surface's up axis, not
// texels; a mark landing on the previous one (closer than a quarter of the radius, same colour)
// is not stored again, so a brush held still does not fill memory; at most max_marks are kept.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace recess {

struct PaintMark {
  Vec3 position;  // world
  float radius = 0.02f;
  Color color{1, 1, 1, 1};
  float pressure = 0;
  int priority = 0;
};

class PaintSurface : public Component {
 public:
  std::size_t max_marks = 20000;
  // The half size, in the object's local X and Z, of the area the fill share is measured on.
  Vec2 half_extents{0.5f, 0.5f};

  const std::vector<PaintMark>& marks() const { return marks_; }
  // The last preview mark, drawn for one frame and never kept.
  const std::optional<PaintMark>& preview() const { return preview_; }
  std::uint64_t paint_count() const { return paints_; }
  void add(const PaintMark& mark, bool preview);
  void clear();
  // Share of the measured area under at least one mark, on a 64 x 64 grid.
  float painted_fraction() const;

 private:
  std::vector<PaintMark> marks_;
  std::optional<PaintMark> preview_;
  std::uint64_t paints_ = 0;
};

class SurfacePainter : public Component {
 public:
  float radius = 0.02f;  // metres
  Color color{0.35f, 0.2f, 0.05f, 1};
  // The surface to paint; when empty, the nearest enabled one within `reach` of the point.
  Ref<PaintSurface> surface;
  float reach = 1;

  // Paints at a world point. The pressure scales the radius (0 counts as full size); the seed
  // and rotation are accepted for brushes that scatter or turn their mark, which ours do not.
  // Returns the surface painted, or nothing when none is in reach.
  PaintSurface* paint(bool preview, int priority, float pressure, int seed, Vec3 position,
                      Quat rotation);
  std::uint64_t paint_count() const { return paints_; }

 private:
  std::uint64_t paints_ = 0;
};

}  // namespace recess
