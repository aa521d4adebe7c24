// Primitive mesh construction; see meshes.h. Winding is fixed up per triangle from the normals,
// so each builder only has to get positions and normals right.
#include "app/render/meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace recess::render {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

std::uint16_t add(MeshData& m, Vec3 p, Vec3 n) {
  m.vertices.push_back({p, glm::normalize(n)});
  return static_cast<std::uint16_t>(m.vertices.size() - 1);
}

void tri(MeshData& m, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
  const Vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
  const Vec3 n = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
  if (glm::dot(glm::cross(pb - pa, pc - pa), n) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

void box(MeshData& m, Vec3 half) {
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a) {
    for (float sign : {-1.0f, 1.0f}) {
      const Vec3 n = axes[a] * sign;
      const Vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
      const Vec3 c = n * half;
      const Vec3 hu = u * half, hv = v * half;
      const auto i0 = add(m, c - hu - hv, n), i1 = add(m, c + hu - hv, n);
      const auto i2 = add(m, c + hu + hv, n), i3 = add(m, c - hu + hv, n);
      tri(m, i0, i1, i2);
      tri(m, i0, i2, i3);
    }
  }
}

// A surface of revolution about Y: rings of (radius, y, normal radial part, normal y).
struct Ring {
  float r, y, nr, ny;
};

void lathe(MeshData& m, const std::vector<Ring>& rings, int segments) {
  const auto base = static_cast<std::uint16_t>(m.vertices.size());
  for (const Ring& ring : rings) {
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float c = std::cos(a), sn = std::sin(a);
      add(m, {ring.r * c, ring.y, ring.r * sn}, {ring.nr * c, ring.ny, ring.nr * sn});
    }
  }
  const int stride = segments + 1;
  for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
    for (int s = 0; s < segments; ++s) {
      const auto a = static_cast<std::uint16_t>(base + i * stride + s);
      const auto b = static_cast<std::uint16_t>(a + 1);
      const auto c = static_cast<std::uint16_t>(a + stride);
      const auto d = static_cast<std::uint16_t>(c + 1);
      // A ring of radius 0 is a pole: there the band is a fan, and the other triangle of each
      // quad would have no area. The software rasterizer transforms and sets up every triangle
      // it is given, so those (a quarter of a coarse sphere's) are left out.
      if (rings[i].r > 1e-6f) tri(m, a, c, b);
      if (rings[i + 1].r > 1e-6f) tri(m, b, c, d);
    }
  }
}

void disc(MeshData& m, float radius, float y, float ny, int segments) {
  const auto centre = add(m, {0, y, 0}, {0, ny, 0});
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    add(m, {radius * std::cos(a), y, radius * std::sin(a)}, {0, ny, 0});
  }
  for (int s = 0; s < segments; ++s)
    tri(m, centre, static_cast<std::uint16_t>(centre + 1 + s), static_cast<std::uint16_t>(centre + 2 + s));
}

std::vector<Ring> hemisphere_rings(float radius, float y0, bool top, int steps) {
  std::vector<Ring> rings;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    // From the pole to the equator (bottom) or from the equator to the pole (top).
    const float phi = top ? t * kPi / 2 : (1 - t) * kPi / 2;
    const float ny = top ? std::sin(phi) : -std::sin(phi);
    const float nr = std::cos(phi);
    rings.push_back({radius * nr, y0 + radius * ny, nr, ny});
  }
  return rings;
}

}  // namespace

MeshData build_mesh(Primitive p, int detail) {
  MeshData m;
  // Segments around and steps per quarter arc, finest first; see kDetailLevels.
  // A sphere's outline seen from the side runs over its steps (four steps per quarter make 16
  // sides around), so each level's steps match its segments and no more: finer steps only add
  // triangles that no outline shows.
  static constexpr int kSegments[kDetailLevels] = {24, 16, 12, 10, 8};
  static constexpr int kSphereSteps[kDetailLevels] = {6, 4, 3, 3, 2};
  static constexpr int kCapsuleSteps[kDetailLevels] = {6, 4, 3, 2, 2};
  static constexpr int kDiscSegments[kDetailLevels] = {32, 20, 16, 12, 8};
  const auto d = static_cast<std::size_t>(std::clamp(detail, 0, kDetailLevels - 1));
  const int segments = kSegments[d];
  switch (p) {
    case Primitive::Cube:
      box(m, {0.5f, 0.5f, 0.5f});
      break;
    case Primitive::Card:
      box(m, {0.5f, 0.005f, 0.5f});
      break;
    case Primitive::Sphere: {
      std::vector<Ring> rings = hemisphere_rings(0.5f, 0, false, kSphereSteps[d]);
      auto top = hemisphere_rings(0.5f, 0, true, kSphereSteps[d]);
      rings.insert(rings.end(), top.begin() + 1, top.end());
      lathe(m, rings, segments);
      break;
    }
    case Primitive::Capsule: {
      std::vector<Ring> rings = hemisphere_rings(0.5f, -0.5f, false, kCapsuleSteps[d]);
      auto top = hemisphere_rings(0.5f, 0.5f, true, kCapsuleSteps[d]);
      rings.insert(rings.end(), top.begin(), top.end());
      lathe(m, rings, segments);
      break;
    }
    case Primitive::Cylinder:
      lathe(m, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, segments);
      disc(m, 0.5f, 1, 1, segments);
      disc(m, 0.5f, -1, -1, segments);
      break;
    case Primitive::Plane: {
      const Vec3 n{0, 1, 0};
      const auto a = add(m, {-5, 0, -5}, n), b = add(m, {5, 0, -5}, n);
      const auto c = add(m, {5, 0, 5}, n), d2 = add(m, {-5, 0, 5}, n);
      tri(m, a, b, c);
      tri(m, a, c, d2);
      break;
    }
    case Primitive::Disc:
      disc(m, 0.5f, 0, 1, kDiscSegments[d]);
      break;
  }
  return m;
}

int detail_for(float radius_px) {
  // Silhouette error of an n-gon of radius r is r (1 - cos(pi / n)); each level serves up to the
  // radius where that error reaches about a pixel, which the edge filter and the outline hide.
  // Half a pixel doubled the vertices of a race crowd with big heads for no difference one can
  // see, and the software rasterizer shades vertices on the thread that draws the frame.
  if (radius_px < 13.0f) return 4;
  if (radius_px < 20.0f) return 3;
  if (radius_px < 29.0f) return 2;
  if (radius_px < 52.0f) return 1;
  return 0;
}

}  // namespace recess::render
