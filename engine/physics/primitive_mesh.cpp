// Primitive meshes for colliders: boxes and lathed shapes coarse enough for contacts, matching
// the drawn primitives' sizes (cube 1 m, sphere 1 m across, capsule and cylinder 1 m across and
// 2 m tall, plane 10 x 10 m, disc 1 m across, card 1 x 1 m and 0.01 m thin).
// Depends on engine/core math only.
#include "engine/physics/primitive_mesh.h"

#include <array>
#include <cmath>

namespace recess::physics_detail {

namespace {

constexpr int kSegments = 16;

// Bits 0, 1 and 2 of a corner's number choose the sign of x, y and z, so corner 5 is (+x, -y, +z).
// kFaces depends on that numbering and winds each triangle to face outwards.
void box(PrimitiveMesh& m, Vec3 h) {
  const std::uint32_t base = static_cast<std::uint32_t>(m.vertices.size());
  for (int i = 0; i < 8; ++i)
    m.vertices.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
  static constexpr std::array<std::uint32_t, 36> kFaces = {
      0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
      2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  for (std::uint32_t i : kFaces) m.indices.push_back(base + i);
}

// Rings of (radius, height) turned about +Y; a ring of radius 0 is a single pole vertex.
void lathe(PrimitiveMesh& m, const std::vector<Vec2>& rings) {
  // First vertex of each ring; a running list is needed because poles take one vertex and other
  // rings kSegments.
  std::vector<std::uint32_t> starts;
  for (const Vec2& r : rings) {
    starts.push_back(static_cast<std::uint32_t>(m.vertices.size()));
    if (r.x <= 0) {
      m.vertices.push_back({0, r.y, 0});
      continue;
    }
    for (int s = 0; s < kSegments; ++s) {
      const float a = 6.2831853f * static_cast<float>(s) / kSegments;
      m.vertices.push_back({r.x * std::cos(a), r.y, r.x * std::sin(a)});
    }
  }
  // The modulo closes the ring: s = 16 returns to vertex 0. On a pole each s gives the same index.
  auto at = [&](std::size_t ring, int s) {
    return rings[ring].x <= 0 ? starts[ring] : starts[ring] + static_cast<std::uint32_t>(s % kSegments);
  };
  for (std::size_t r = 0; r + 1 < rings.size(); ++r)
    for (int s = 0; s < kSegments; ++s) {
      const std::uint32_t a = at(r, s), b = at(r, s + 1), c = at(r + 1, s), d = at(r + 1, s + 1);
      // Each quad is split in two, and at a pole the half with two equal corners is dropped.
      // Closed shapes must list their rings bottom to top, or the triangles face inwards.
      if (a != b) m.indices.insert(m.indices.end(), {a, c, b});
      if (c != d) m.indices.insert(m.indices.end(), {b, c, d});
    }
}

// Both halves come out bottom to top, as lathe needs. The float quarter turn lies just above the
// true one, so the pole's radius is a hair below zero and passes lathe's pole test.
std::vector<Vec2> hemisphere(float r, float y0, bool top, int steps) {
  std::vector<Vec2> out;
  for (int i = 0; i <= steps; ++i) {
    const float a = 1.5707963f * static_cast<float>(top ? i : steps - i) / steps;
    out.push_back({r * std::cos(a), y0 + (top ? 1.0f : -1.0f) * r * std::sin(a)});
  }
  return out;
}

PrimitiveMesh build(Primitive p) {
  PrimitiveMesh m;
  switch (p) {
    case Primitive::Cube:
      box(m, {0.5f, 0.5f, 0.5f});
      m.half_extents = {0.5f, 0.5f, 0.5f};
      break;
    case Primitive::Card:
      box(m, {0.5f, 0.005f, 0.5f});
      m.half_extents = {0.5f, 0.005f, 0.5f};
      break;
    case Primitive::Sphere: {
      auto rings = hemisphere(0.5f, 0, false, 6);
      auto top = hemisphere(0.5f, 0, true, 6);
      // Both halves contain the equator at height 0; skipping one copy avoids a band of zero-area
      // triangles.
      rings.insert(rings.end(), top.begin() + 1, top.end());
      lathe(m, rings);
      m.half_extents = {0.5f, 0.5f, 0.5f};
      break;
    }
    case Primitive::Capsule: {
      auto rings = hemisphere(0.5f, -0.5f, false, 4);
      auto top = hemisphere(0.5f, 0.5f, true, 4);
      // Here the two equators lie at -0.5 and 0.5, so both stay and the band between them forms
      // the straight side.
      rings.insert(rings.end(), top.begin(), top.end());
      lathe(m, rings);
      m.half_extents = {0.5f, 1.0f, 0.5f};
      break;
    }
    case Primitive::Cylinder:
      lathe(m, {{0, -1}, {0.5f, -1}, {0.5f, 1}, {0, 1}});
      m.half_extents = {0.5f, 1.0f, 0.5f};
      break;
    case Primitive::Plane:
      m.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
      m.indices = {0, 2, 1, 0, 3, 2};
      m.half_extents = {5, 0, 5};
      break;
    case Primitive::Disc:
      lathe(m, {{0, 0}, {0.5f, 0}});
      m.half_extents = {0.5f, 0, 0.5f};
      break;
  }
  return m;
}

}  // namespace

// The meshes are built once, on the first call, and the returned reference stays valid until
// program exit.
const PrimitiveMesh& primitive_mesh(Primitive p) {
  // The order must match the values of Primitive, which index this array directly.
  static const std::array<PrimitiveMesh, 7> meshes = {
      build(Primitive::Cube),  build(Primitive::Sphere), build(Primitive::Capsule),
      build(Primitive::Cylinder), build(Primitive::Plane), build(Primitive::Disc),
      build(Primitive::Card)};
  return meshes[static_cast<std::size_t>(p)];
}

}  // namespace recess::physics_detail
