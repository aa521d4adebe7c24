// Ray casts over the world's Bullet objects, filtered by layer mask and trigger flag.
// An unbounded ray is clipped to the world's bounds: Bullet works on a segment, and one a
// million metres long would cost the hit distance its millimetres.
// Depends on the world (engine/physics/world.h).
#include "engine/physics/world.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace recess::physics_detail {

namespace {

struct RayFilter {
  std::uint32_t mask;
  bool hit_triggers;
  bool accepts(const btBroadphaseProxy* proxy) const {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* a = o ? static_cast<const Actor*>(o->getUserPointer()) : nullptr;
    if (!a || !a->collider->is_active_and_enabled()) return false;
    if (!((mask >> a->desc.layer) & 1u)) return false;
    return hit_triggers || !a->desc.trigger;
  }
};

struct Closest : btCollisionWorld::ClosestRayResultCallback {
  RayFilter filter;
  Closest(const btVector3& from, const btVector3& to, RayFilter f)
      : ClosestRayResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
};

struct All : btCollisionWorld::AllHitsRayResultCallback {
  RayFilter filter;
  All(const btVector3& from, const btVector3& to, RayFilter f)
      : AllHitsRayResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
};

// Bullet's convex ray test is iterative and lands up to a millimetre off; on a box the entry
// point has a closed form (the slab test), so hits on boxes are exact to float precision.
float refine_box_distance(const btCollisionObject* o, Vec3 origin, Vec3 dir, float approx) {
  const btCollisionShape* shape = o->getCollisionShape();
  if (!shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return approx;
  const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
  const btTransform inv = o->getWorldTransform().inverse();
  const btVector3 p = inv * bt(origin);
  const btVector3 d = inv.getBasis() * bt(dir);
  float t_in = 0, t_out = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (std::abs(p[i]) > half[i]) return approx;
      continue;
    }
    float t0 = (-half[i] - p[i]) / d[i], t1 = (half[i] - p[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    t_in = std::max(t_in, t0);
    t_out = std::min(t_out, t1);
  }
  // Only a clear entry close to Bullet's answer replaces it.
  if (t_in > t_out || std::abs(t_in - approx) > 0.01f) return approx;
  return t_in;
}

RaycastHit make_hit(const btCollisionObject* o, float fraction, const btVector3& normal,
                    Vec3 origin, Vec3 dir, float length) {
  RaycastHit h;
  const auto* a = static_cast<const Actor*>(o->getUserPointer());
  h.distance = refine_box_distance(o, origin, dir, fraction * length);
  h.point = origin + dir * h.distance;
  h.normal = glm::normalize(to_vec(normal));
  h.collider = a->ref;
  h.game_object = Ref<GameObject>(&a->collider->game_object());
  return h;
}

}  // namespace

std::vector<RaycastHit> World::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                       std::uint32_t mask, bool hit_triggers, bool all) {
  refresh_fresh();
  std::vector<RaycastHit> out;
  const float len = glm::length(direction);
  if (!(len > 1e-12f) || !(max_distance > 0) || actors_.empty()) return out;
  const Vec3 dir = direction / len;
  btVector3 lo, hi;
  broadphase_.getBroadphaseAabb(lo, hi);
  float reach = 0;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z()};
    reach = std::max(reach, glm::length(corner - origin));
  }
  const float length = std::min(max_distance, reach + 1.0f);
  const btVector3 from = bt(origin), to = bt(origin + dir * length);
  const RayFilter filter{mask, hit_triggers};
  if (!all) {
    Closest cb(from, to, filter);
    world_.rayTest(from, to, cb);
    if (cb.hasHit())
      out.push_back(make_hit(cb.m_collisionObject, cb.m_closestHitFraction, cb.m_hitNormalWorld,
                             origin, dir, length));
    return out;
  }
  All cb(from, to, filter);
  world_.rayTest(from, to, cb);
  for (int i = 0; i < cb.m_collisionObjects.size(); ++i)
    out.push_back(make_hit(cb.m_collisionObjects[i], cb.m_hitFractions[i], cb.m_hitNormalWorld[i],
                           origin, dir, length));
  std::stable_sort(out.begin(), out.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

}  // namespace recess::physics_detail
