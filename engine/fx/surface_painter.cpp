/*
 * Stores brush marks on surfaces and estimates how much of a surface they cover.
 * SurfacePainter::paint picks a target, builds a mark from the brush settings and hands it to
 * PaintSurface::add, which keeps it as the preview or appends it to the list. painted_fraction
 * rasterizes the stored marks afresh on each call, so its cost grows with their number.
 */
#include "engine/fx/surface_painter.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace recess {

void PaintSurface::add(const PaintMark& mark, bool is_preview) {
  // Counts every call, including previews and marks that are then not stored.
  ++paints_;
  if (is_preview) {
    preview_ = mark;
    return;
  }
  preview_.reset();
  if (!marks_.empty()) {
    const PaintMark& last = marks_.back();
    // With a radius of 0.02 the limit is 0.005 m. A mark larger than the last one is still stored,
    // since it covers new ground.
    if (last.color == mark.color && glm::length(last.position - mark.position) < mark.radius * 0.25f &&
        last.radius >= mark.radius)
      return;
  }
  if (marks_.size() < max_marks) marks_.push_back(mark);
}

void PaintSurface::clear() {
  marks_.clear();
  preview_.reset();
}

float PaintSurface::painted_fraction() const {
  constexpr int kGrid = 64;
  if (half_extents.x <= 0 || half_extents.y <= 0) return 0;
  std::vector<bool> cells(kGrid * kGrid, false);
  const Vec2 cell = half_extents * (2.0f / kGrid);
  const float scale = std::max(transform().lossy_scale().x, transform().lossy_scale().z);
  for (const PaintMark& m : marks_) {
    const Vec3 local = transform().inverse_transform_point(m.position);
    // Brings the world radius into local units by the larger of the X and Z scales: 0.02 m on an
    // object scaled by 2 becomes 0.01.
    const float r = scale > 0 ? m.radius / scale : m.radius;
    // Clamping to the grid makes the range empty for a mark wholly outside the area.
    const int x0 = std::max(0, static_cast<int>(std::floor((local.x - r + half_extents.x) / cell.x)));
    const int x1 = std::min(kGrid - 1, static_cast<int>(std::floor((local.x + r + half_extents.x) / cell.x)));
    const int z0 = std::max(0, static_cast<int>(std::floor((local.z - r + half_extents.y) / cell.y)));
    const int z1 = std::min(kGrid - 1, static_cast<int>(std::floor((local.z + r + half_extents.y) / cell.y)));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        const Vec2 c{-half_extents.x + (static_cast<float>(x) + 0.5f) * cell.x,
                     -half_extents.y + (static_cast<float>(z) + 0.5f) * cell.y};
        // A cell counts when its centre lies in the disc, and overlapping marks set the same flag,
        // so nothing is counted twice.
        if (glm::length(c - Vec2{local.x, local.z}) <= r) cells[static_cast<std::size_t>(z * kGrid + x)] = true;
      }
  }
  return static_cast<float>(std::count(cells.begin(), cells.end(), true)) / (kGrid * kGrid);
}

PaintSurface* SurfacePainter::paint(bool preview, int priority, float pressure, int seed,
                                    Vec3 position, Quat rotation) {
  (void)seed;
  (void)rotation;
  PaintSurface* target = surface.get();
  if (target && !target->is_active_and_enabled()) target = nullptr;
  // The search runs only without an assigned surface; an assigned but disabled one ends in no
  // paint at all.
  if (!surface) {
    float best = std::numeric_limits<float>::max();
    for (PaintSurface* s : scene().find_objects_of_type<PaintSurface>()) {
      const float d = glm::length(s->transform().position() - position);
      if (d <= reach && d < best) {
        best = d;
        target = s;
      }
    }
  }
  if (!target) return nullptr;
  ++paints_;
  PaintMark m;
  m.position = position;
  // Pressure 0.5 halves the radius; values above 1 are capped, and 0 or less gives the full size.
  m.radius = radius * (pressure > 0 ? std::min(pressure, 1.0f) : 1.0f);
  m.color = color;
  m.pressure = pressure;
  m.priority = priority;
  target->add(m, preview);
  return target;
}

}  // namespace recess
