// Building: an actor's description from its collider, body and object, and the Bullet shape and
// object made from it. What a description holds is all that ever rebuilds an actor; settings
// that do not (materials, a body's damping and gravity) are applied in place.
// Depends on the world (engine/physics/world.h) and the primitive meshes.
#include "engine/physics/primitive_mesh.h"
#include "engine/physics/world.h"

#include <algorithm>
#include <cmath>

namespace recess::physics_detail {

namespace {

// Bodies under this size are swept between substeps whether or not they ask to be.
constexpr float kSmallBody = 0.2f;

float max_abs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
Vec3 abs3(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

}  // namespace

// Builds the description from scratch out of the live components and changes nothing, so
// rebuild_if_changed can compare the result with the one the actor was built from. A setting left
// out here cannot trigger a rebuild.
Desc World::describe(const Actor& a) const {
  Desc d;
  const Collider& c = *a.collider;
  const GameObject& go = c.game_object();
  d.layer = go.layer();
  d.center = c.center;
  // A mover returns before its trigger flag and scale are read, so changing either never rebuilds
  // its capsule.
  if (a.mover) {
    d.kind = Kind::Mover;
    d.dims = {a.mover->radius.get(), a.mover->height.get(), 0};
    return d;
  }
  d.trigger = c.is_trigger;
  d.scale = go.transform().lossy_scale();
  Rigidbody* rb = go.get_component<Rigidbody>();
  if (rb && rb->is_active_and_enabled()) {
    // The first active, enabled collider in component order that is not a mover stands for the
    // body. If it is disabled, the next description of the following collider turns from Follower
    // into Dynamic or Kinematic, which forces a rebuild.
    const Collider* primary = nullptr;
    for (auto& comp : go.components()) {
      auto* col = dynamic_cast<Collider*>(comp.get());
      if (col && !dynamic_cast<CharacterMover*>(col) && col->is_active_and_enabled()) {
        primary = col;
        break;
      }
    }
    if (primary == &c) {
      d.kind = rb->is_kinematic ? Kind::Kinematic : Kind::Dynamic;
      d.mass = rb->mass;
      d.continuous = rb->continuous;
    } else {
      // Mass and the continuous flag are not copied here, so changing them on the body rebuilds
      // only its primary collider.
      d.kind = Kind::Follower;
    }
  }
  switch (a.type) {
    case ShapeType::Box:
      d.dims = static_cast<const BoxCollider&>(c).size;
      break;
    case ShapeType::Sphere:
      d.dims = {static_cast<const SphereCollider&>(c).radius.get(), 0, 0};
      break;
    case ShapeType::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      d.dims = {cap.radius.get(), cap.height.get(), 0};
      d.axis = static_cast<int>(cap.axis.get());
      break;
    }
    case ShapeType::Mesh: {
      const auto& m = static_cast<const MeshCollider&>(c);
      d.primitive = static_cast<int>(m.mesh.get());
      // Bullet's triangle meshes neither move freely nor enclose anything.
      d.convex = m.convex || d.trigger || d.kind == Kind::Dynamic;
      break;
    }
    case ShapeType::Mover:
      break;
  }
  return d;
}

// Returns true when the actor was rebuilt. The old object has to leave the world before build
// replaces a.object, or Bullet would keep a pointer to a freed object.
bool World::rebuild_if_changed(Actor& a) {
  const Desc d = describe(a);
  if (d == a.desc) return false;
  unbuild(a);
  a.desc = d;
  build(a);
  return true;
}

void World::refresh_fresh() {
  if (fresh_.empty()) return;
  // The list is taken out first, so fresh_ is already empty while actors are rebuilt. Colliders
  // that have died or have no actor by now are skipped.
  std::vector<Ref<Collider>> fresh;
  fresh.swap(fresh_);
  for (const Ref<Collider>& r : fresh)
    if (Collider* c = r.get())
      if (c->actor_) rebuild_if_changed(*c->actor_);
}

void World::build(Actor& a) {
  build_object(a, build_shape(a));
}

// Returns the outermost shape: the child, its scaled wrapper, or a compound around either. The
// pointer is only borrowed, as the actor owns each layer and must keep them for as long as its
// object exists.
btCollisionShape* World::build_shape(Actor& a) {
  const Desc& d = a.desc;
  const Vec3 s = abs3(d.scale);
  btCollisionShape* shape = nullptr;
  // The offset keeps the sign of the scale while sizes use its absolute value: with scale x = -2,
  // a center x of 1 lands at -2, yet a box of size 1 still gets a half extent of 1.
  Vec3 offset = d.center * d.scale;
  switch (a.type) {
    case ShapeType::Box: {
      // The floor gives a box of zero thickness 1 mm of depth.
      const Vec3 half = glm::max(abs3(d.dims * s) * 0.5f, Vec3(5e-4f));
      auto box = std::make_unique<btBoxShape>(bt(half));
      // Also sets the sweep distances in build_object. For the margin below, a half extent of 0.5
      // gives 0.1, clamped to 0.04, and one of 0.0005 gives 0.0001.
      a.min_half = std::min({half.x, half.y, half.z});
      // Bullet's margin rounds a box inside its size; a large one on a thin card lets it sink.
      box->setMargin(std::clamp(0.2f * a.min_half, 1e-4f, 0.04f));
      a.child = std::move(box);
      break;
    }
    case ShapeType::Sphere: {
      const float r = std::max(d.dims.x * max_abs(s), 1e-4f);
      a.child = std::make_unique<btSphereShape>(r);
      a.min_half = r;
      break;
    }
    case ShapeType::Capsule:
    case ShapeType::Mover: {
      float r, h;
      int axis = d.axis;
      if (a.type == ShapeType::Mover) {
        r = d.dims.x;
        h = d.dims.y;
        axis = 1;
        // Replaces the scaled offset, since a mover's center is in world metres like its radius
        // and height.
        offset = d.center;
      } else {
        // A capsule's cross-section must stay round, so the larger of the two side scales wins. On
        // the Y axis with scale (1, 2, 3), radius 0.5 and height 2 become r = 1.5 and h = 4.
        const float across = axis == 0 ? std::max(s.y, s.z)
                             : axis == 1 ? std::max(s.x, s.z)
                                         : std::max(s.x, s.y);
        const float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
        r = d.dims.x * across;
        h = d.dims.y * along;
      }
      r = std::max(r, 1e-4f);
      // Bullet measures a capsule between its cap centres, not end to end: h = 4 with r = 1.5
      // leaves 1. A height under two radii leaves 0, which is a sphere.
      const float cyl = std::max(0.0f, h - 2 * r);
      if (axis == 0) a.child = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (axis == 2) a.child = std::make_unique<btCapsuleShapeZ>(r, cyl);
      else a.child = std::make_unique<btCapsuleShape>(r, cyl);
      a.min_half = r;
      break;
    }
    case ShapeType::Mesh: {
      const PrimitiveMesh& mesh = primitive_mesh(static_cast<Primitive>(d.primitive));
      const Vec3 half = abs3(mesh.half_extents * s);
      a.min_half = std::min({half.x, half.y, half.z});
      const float margin = std::clamp(0.1f * a.min_half, 1e-3f, 0.01f);
      if (d.convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, which then runs once after the last point
        // instead of once per vertex.
        for (const Vec3& v : mesh.vertices) hull->addPoint(bt(v), false);
        hull->recalcLocalAabb();
        hull->setLocalScaling(bt(d.scale));
        hull->setMargin(margin);
        a.child = std::move(hull);
      } else {
        // Bullet's mesh shape refers to this triangle data without copying it, so the actor holds
        // it beside the shape.
        a.triangles = std::make_unique<btTriangleMesh>();
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
          a.triangles->addTriangle(bt(mesh.vertices[mesh.indices[i]]),
                                   bt(mesh.vertices[mesh.indices[i + 1]]),
                                   bt(mesh.vertices[mesh.indices[i + 2]]));
        auto bvh = std::make_unique<btBvhTriangleMeshShape>(a.triangles.get(), true);
        bvh->setMargin(margin);
        // The wrapper applies the scale and keeps a plain pointer to the tree shape. Moving the
        // unique_ptr into a.child does not move the shape itself, so that pointer stays valid.
        auto scaled = std::make_unique<btScaledBvhTriangleMeshShape>(bvh.get(), bt(d.scale));
        scaled->setMargin(margin);
        a.child = std::move(bvh);
        a.scaled = std::move(scaled);
      }
      break;
    }
  }
  shape = a.scaled ? a.scaled.get() : a.child.get();
  // The compound shifts the shape, not the body: the body's origin, which Bullet takes as its
  // centre of mass, stays at the object's origin.
  if (offset != Vec3(0)) {
    a.compound = std::make_unique<btCompoundShape>(false, 1);
    btTransform t;
    t.setIdentity();
    t.setOrigin(bt(offset));
    a.compound->addChildShape(t, shape);
    shape = a.compound.get();
  }
  return shape;
}

void World::build_object(Actor& a, btCollisionShape* shape) {
  const Desc& d = a.desc;
  const Transform& tr = a.collider->transform();
  a.pos = tr.position();
  a.rot = a.desc.kind == Kind::Mover ? Quat{1, 0, 0, 0} : tr.rotation();
  btTransform pose(bt(a.rot), bt(a.pos));

  switch (d.kind) {
    case Kind::Static:
    case Kind::Mover: {
      a.object = std::make_unique<btCollisionObject>();
      a.object->setCollisionShape(shape);
      a.object->setWorldTransform(pose);
      a.object->setCollisionFlags(d.kind == Kind::Mover ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                        : btCollisionObject::CF_STATIC_OBJECT);
      break;
    }
    case Kind::Kinematic:
    case Kind::Follower:
    case Kind::Dynamic: {
      const bool dynamic = d.kind == Kind::Dynamic;
      // Bullet reads a mass of 0 as immovable, so a dynamic body gets at least 1e-4.
      const float mass = dynamic ? std::max(d.mass, 1e-4f) : 0.0f;
      btVector3 inertia(0, 0, 0);
      if (dynamic) shape->calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
      info.m_startWorldTransform = pose;
      auto body = std::make_unique<btRigidBody>(info);
      // a.rigid is a second, non-owning pointer to the object in a.object. It stays null for
      // statics and movers, and that decides how the object is added here and removed in unbuild.
      a.rigid = body.get();
      if (!dynamic)
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      a.object = std::move(body);
      break;
    }
  }
  if (d.trigger)
    a.object->setCollisionFlags(a.object->getCollisionFlags() |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // Bullet keeps the actor's address from here on, so an actor must not move in memory while it is
  // built.
  a.object->setUserPointer(&a);
  a.object->setInterpolationWorldTransform(pose);

  if (a.rigid) {
    a.rigid->setActivationState(DISABLE_DEACTIVATION);
    if (d.kind == Kind::Dynamic) {
      a.body = a.collider->game_object().get_component<Rigidbody>();
      // Velocities come from the Rigidbody, so they survive a rebuild in mid-motion. Bullet takes
      // radians per second, hence the division.
      a.rigid->setLinearVelocity(bt(a.body->velocity_));
      a.rigid->setAngularVelocity(bt(a.body->angular_velocity_ / kDegrees));
      // A marble of radius 0.05 has full = 0.1 and is swept once it moves over 0.05 in a substep,
      // with a sphere of radius 0.045 that fits inside it.
      const float full = 2 * a.min_half;
      if (d.continuous || full < kSmallBody) {
        // Only a sweep catches a marble that crosses a thin wall between two substeps.
        a.rigid->setCcdMotionThreshold(d.continuous ? 0.5f * a.min_half : a.min_half);
        a.rigid->setCcdSweptSphereRadius(0.9f * a.min_half);
      }
    } else if (d.kind == Kind::Kinematic) {
      a.body = a.collider->game_object().get_component<Rigidbody>();
    }
    world_.addRigidBody(a.rigid);
    // This has to follow addRigidBody, which gives the body the world's gravity. The flag also
    // keeps later changes of world gravity away from a body that opted out.
    if (d.kind == Kind::Dynamic) {
      if (a.body->use_gravity) a.rigid->setGravity(world_.getGravity());
      else {
        a.rigid->setFlags(a.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        a.rigid->setGravity({0, 0, 0});
      }
    }
  } else {
    // Statics and movers never move inside a step, so Bullet is told they sleep: it then leaves
    // their broadphase boxes alone, and the sync refreshes a box when its object moved
    // (World::place, World::sync_in). A sleeping object still meets the awake dynamic bodies.
    world_.addCollisionObject(a.object.get());
    a.object->setActivationState(ISLAND_SLEEPING);
  }
  // The friction of -1 makes the stored material differ from the collider's, so apply_material
  // does not return early and leave the new object with Bullet's defaults.
  a.material = {};
  a.material.friction = -1;
  apply_material(a);
  a.kin_from = a.kin_to = a.pos;
  a.kin_from_q = a.kin_to_q = a.rot;
  update_solid(a);
  a.built = true;
  // A fresh Bullet body has default damping and gravity: the next step applies the body's.
  a.dirty = true;
}

// Does nothing on an actor that is not built. The object leaves the world before it is freed, and
// the shapes go from the outside in, since each layer points to the one below it.
void World::unbuild(Actor& a) {
  if (!a.built) return;
  if (a.leaf) {
    solids_.remove(a.leaf);
    a.leaf = nullptr;
    ++tree_revision_;
  }
  if (a.rigid) world_.removeRigidBody(a.rigid);
  else if (a.object) world_.removeCollisionObject(a.object.get());
  a.object.reset();
  a.rigid = nullptr;
  a.compound.reset();
  a.scaled.reset();
  a.child.reset();
  a.triangles.reset();
  a.body = nullptr;
  a.built = false;
}

void World::apply_material(Actor& a) {
  const Collider& c = *a.collider;
  const Material m{c.friction, c.bounciness, c.rolling_friction};
  if (m == a.material) return;
  a.material = m;
  a.object->setFriction(m.friction);
  a.object->setRestitution(m.bounciness);
  a.object->setRollingFriction(m.rolling);
  // No spinning friction: a marble spinning in place on its contact point is rare enough to
  // leave to angular drag.
}

// Fills in the analytic shape that movers are tested against and files it in the solids tree.
// Dynamic bodies and movers get neither, so their leaf stays null. It needs a.object, whose shape
// gives the bounds.
void World::update_solid(Actor& a) {
  const Desc& d = a.desc;
  if (d.kind == Kind::Dynamic || d.kind == Kind::Mover) return;
  const Vec3 s = abs3(d.scale);
  Solid& so = a.solid;
  so.q = a.rot;
  so.c = a.pos + a.rot * (d.center * d.scale);
  // Stores the capsule as a segment between cap centres plus a radius: r = 0.5 and h = 2 put the
  // ends 0.5 either side of the centre. When h is at most 2r both ends coincide, leaving a sphere.
  auto capsule = [&](float r, float h, int axis) {
    Vec3 dir{0, 0, 0};
    dir[axis] = 1;
    dir = a.rot * dir;
    const float hs = std::max(0.0f, 0.5f * h - r);
    so.type = Solid::Type::Capsule;
    so.r = r;
    so.a = so.c - dir * hs;
    so.b = so.c + dir * hs;
  };
  switch (a.type) {
    case ShapeType::Box:
      so.type = Solid::Type::Box;
      so.half = abs3(d.dims * s) * 0.5f;
      break;
    case ShapeType::Sphere:
      so.type = Solid::Type::Sphere;
      so.r = d.dims.x * max_abs(s);
      break;
    case ShapeType::Capsule: {
      const int axis = d.axis;
      const float across = axis == 0 ? std::max(s.y, s.z)
                           : axis == 1 ? std::max(s.x, s.z)
                                       : std::max(s.x, s.y);
      capsule(d.dims.x * across, d.dims.y * s[axis], axis);
      break;
    }
    case ShapeType::Mesh: {
      const auto p = static_cast<Primitive>(d.primitive);
      // Under uneven scale the solid is rounder than the mesh: scale (1, 2, 1) gives a sphere of
      // radius 1, although the mesh is only 0.5 from centre to side in x.
      if (p == Primitive::Sphere) {
        so.type = Solid::Type::Sphere;
        so.r = 0.5f * max_abs(s);
      } else if (p == Primitive::Capsule) {
        capsule(0.5f * std::max(s.x, s.z), 2.0f * s.y, 1);
      } else {
        so.type = Solid::Type::Box;
        so.half = primitive_mesh(p).half_extents * s;
      }
      break;
    }
    case ShapeType::Mover:
      break;
  }
  btVector3 lo, hi;
  a.object->getCollisionShape()->getAabb(btTransform(bt(a.rot), bt(a.pos)), lo, hi);
  const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
  // An actor already in the tree keeps its leaf and only the box changes; a new leaf carries the
  // actor's address, which tree queries hand back.
  if (a.leaf) solids_.update(a.leaf, const_cast<btDbvtVolume&>(box));
  else a.leaf = solids_.insert(box, &a);
  // Raised on every call, because mover_triggers reuses a mover's kept candidates only while this
  // number is unchanged.
  ++tree_revision_;
}

}  // namespace recess::physics_detail
