// Lines, painted marks and world labels; see world_batch.h.
#include "app/render/world_batch.h"

#include "engine/fx/particles.h"
#include "engine/fx/surface_painter.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui.h"

namespace recess::render {

void build_world_batch(Scene& scene, const Camera& cam, FontAtlas& font, Batch& batch) {
  const Vec3 eye = cam.transform().position();
  const Quat rot = cam.transform().rotation();
  const Vec3 right = rot * kRight, up = rot * kUp;
  const Vec4 solid{static_cast<float>(BatchKind::Rect), 0, 1, 1};
  for (LineRenderer* line : scene.find_objects_of_type<LineRenderer>()) {
    if (line->points.size() < 2) continue;
    const Transform& t = line->transform();
    std::vector<Vec3> pts;
    pts.reserve(line->points.size());
    for (const Vec3& p : line->points) pts.push_back(line->world_space ? p : t.transform_point(p));
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      const Vec3 a = pts[i], b = pts[i + 1];
      Vec3 side = glm::cross(b - a, a - eye);
      const float len = glm::length(side);
      if (len < 1e-6f) continue;
      side *= line->width * 0.5f / len;
      batch.add_quad(a - side, a + side, b + side, b - side, {0, 0}, {1, 1}, line->color, solid);
    }
  }
  // Painted marks: discs lying on their surface, lifted a hair to stay clear of it in depth.
  const Vec4 disc{static_cast<float>(BatchKind::Circle), 0, 1, 1};
  for (PaintSurface* surface : scene.find_objects_of_type<PaintSurface>()) {
    const Quat r = surface->transform().rotation();
    const Vec3 n = r * kUp, u = r * kRight, v = r * kForward;
    auto mark = [&](const PaintMark& m) {
      const Vec3 c = m.position + n * 0.002f;
      const Vec3 du = u * m.radius, dv = v * m.radius;
      batch.add_quad(c - du - dv, c + du - dv, c + du + dv, c - du + dv, {0, 0}, {1, 1}, m.color, disc);
    };
    for (const PaintMark& m : surface->marks()) mark(m);
    if (surface->preview()) mark(*surface->preview());
  }
  // Chips first, then every text over them: runs of one shader each, and no chip covers a text.
  const std::vector<WorldText*> labels = scene.find_objects_of_type<WorldText>();
  for (const bool chips : {true, false})
    for (WorldText* label : labels) {
      // A faded label would only be rasterized to be discarded, glyph by glyph.
      if (label->text.empty() || label->color.a <= 0.003f) continue;
      if (chips && label->chip.a <= 0) continue;
      Vec2 size;
      font.layout(label->text, label->size, 0, 1, size);
      const Vec3 centre = label->transform().position();
      // Flat text keeps to its object's X (right) and Y (up), so it reads from the object's -Z side.
      const Quat own = label->transform().rotation();
      const Vec3 r = label->billboard ? right : own * kRight;
      const Vec3 u = label->billboard ? up : own * kUp;
      if (chips) {
        const Vec2 half = size * 0.5f + Vec2{label->size * 0.22f, label->size * 0.06f};
        Color c = label->chip;
        c.a *= label->color.a;
        const Vec4 rounded{static_cast<float>(BatchKind::Rounded), 0, 1, half.x / std::max(half.y, 1e-4f)};
        batch.add_quad(centre - r * half.x - u * half.y, centre + r * half.x - u * half.y,
                       centre + r * half.x + u * half.y, centre - r * half.x + u * half.y, {0, 0}, {1, 1}, c,
                       rounded);
        continue;
      }
      const Vec3 origin = centre - r * (size.x * 0.5f) + u * (size.y * 0.5f);
      batch.add_text(font, label->text, origin, r, u, label->size, 0, 1, label->color, false);
    }
}

}  // namespace recess::render
