// The Bullet-backed world: building actors from colliders, keeping transforms and bodies in
// step both ways, stepping Bullet, and turning this step's touching pairs into events.
// Depends on Bullet (pkg-config `bullet`) and engine/scene.
// Limits: sleeping is off (a body never falls asleep), so events and determinism never depend
// on Bullet's island bookkeeping; a static collider moved by code is seen at the next step.
#include "engine/physics/world.h"

#include "engine/physics/primitive_mesh.h"

#include <algorithm>
#include <cmath>

namespace recess::physics_detail {

namespace {

// Contact points closer than this count as touching; Bullet keeps points a little apart too.
constexpr float kTouching = 1e-3f;
// Bodies whose smallest extent is below this get substeps: a thin card would otherwise sink
// into the ground before the solver pushes it out.
constexpr float kThinBody = 0.1f;
constexpr int kThinSubsteps = 4;
constexpr float kSmallBody = 0.2f;
constexpr float kDegrees = 57.29577951308232f;

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 to_vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat to_quat(const btQuaternion& q) { return Quat{q.w(), q.x(), q.y(), q.z()}; }

Actor* actor_of(const btCollisionObject* o) {
  return o ? static_cast<Actor*>(o->getUserPointer()) : nullptr;
}
Actor* actor_of(const btBroadphaseProxy* p) {
  return p ? actor_of(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
}

bool same_bits(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool same_bits(Quat a, Quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

float max_abs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
Vec3 abs3(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

struct TreeCollect : btDbvt::ICollide {
  std::vector<Actor*>* out;
  void Process(const btDbvtNode* leaf) override { out->push_back(static_cast<Actor*>(leaf->data)); }
};

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const Actor* a = actor_of(p0);
  const Actor* b = actor_of(p1);
  if (!a || !b) return false;
  return world->should_pair(*a, *b);
}

World::World(Scene& scene)
    : scene_(scene),
      dispatcher_(&config_),
      world_(&dispatcher_, &broadphase_, &solver_, &config_) {
  world_.setGravity({0, -9.81f, 0});
  // Marbles on boxes are most of our contacts; the direct test is several times cheaper than
  // the general convex one Bullet picks by default.
  box_sphere_.m_swapped = true;
  dispatcher_.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphere_box_);
  dispatcher_.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &box_sphere_);
  // Walking movers leave their broadphase boxes every few steps; stretching the boxes along
  // their motion spares most of the re-insertions.
  broadphase_.setVelocityPrediction(4);
  // Static colliders are refreshed by hand when they move; Bullet need not redo all of them.
  world_.setForceUpdateAllAabbs(false);
  filter_.world = this;
  world_.getPairCache()->setOverlapFilterCallback(&filter_);
  layer_masks_.fill(0xffffffffu);
}

World::~World() {
  for (auto& a : actors_) {
    if (a->collider) a->collider->actor_ = nullptr;
    unbuild(*a);
  }
  actors_.clear();
}

Vec3 World::gravity() const { return to_vec(world_.getGravity()); }
void World::set_gravity(Vec3 g) {
  world_.setGravity(bt(g));
  for (auto& a : actors_)
    if (a->rigid && a->desc.kind == Kind::Dynamic && a->body && a->body->use_gravity)
      a->rigid->setGravity(bt(g));
}

void World::set_layers_collide(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  if (collide) {
    layer_masks_[a] |= 1u << b;
    layer_masks_[b] |= 1u << a;
  } else {
    layer_masks_[a] &= ~(1u << b);
    layer_masks_[b] &= ~(1u << a);
  }
}

bool World::layers_collide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return true;
  return (layer_masks_[a] >> b) & 1u;
}

bool World::should_pair(const Actor& a, const Actor& b) const {
  if (&a.collider->game_object() == &b.collider->game_object()) return false;
  if (!layers_collide(a.desc.layer, b.desc.layer)) return false;
  const Kind ka = a.desc.kind, kb = b.desc.kind;
  // Movers meet statics and triggers through their own sweeps; Bullet only lets dynamic
  // bodies bounce off them.
  if (ka == Kind::Mover || kb == Kind::Mover) {
    const Actor& other = ka == Kind::Mover ? b : a;
    return other.desc.kind == Kind::Dynamic && !other.desc.trigger;
  }
  if (!a.has_body() && !b.has_body()) return false;
  if (a.desc.trigger || b.desc.trigger) return true;
  return ka == Kind::Dynamic || kb == Kind::Dynamic;
}

void World::add(Collider& c) {
  if (c.actor_) return;
  auto owned = std::make_unique<Actor>();
  Actor& a = *owned;
  a.collider = &c;
  a.ref = Ref<Collider>(&c);
  a.id = next_id_++;
  a.mover = dynamic_cast<CharacterMover*>(&c);
  if (a.mover) a.type = ShapeType::Mover;
  else if (dynamic_cast<BoxCollider*>(&c)) a.type = ShapeType::Box;
  else if (dynamic_cast<SphereCollider*>(&c)) a.type = ShapeType::Sphere;
  else if (dynamic_cast<CapsuleCollider*>(&c)) a.type = ShapeType::Capsule;
  else if (dynamic_cast<MeshCollider*>(&c)) a.type = ShapeType::Mesh;
  else return;  // a bare Collider has no shape
  c.actor_ = &a;
  actors_.push_back(std::move(owned));
  a.desc = describe(a);
  build(a);
  fresh_.emplace_back(&c);
  // Other colliders of the object may just have lost or gained the body.
  for (auto& other : actors_)
    if (other.get() != &a && &other->collider->game_object() == &c.game_object()) {
      const Desc d = describe(*other);
      if (!(d == other->desc)) {
        unbuild(*other);
        other->desc = d;
        build(*other);
      }
    }
}

void World::refresh(Actor& a) {
  const Desc d = describe(a);
  if (d == a.desc) return;
  unbuild(a);
  a.desc = d;
  build(a);
}

void World::refresh_fresh() {
  if (fresh_.empty()) return;
  std::vector<Ref<Collider>> fresh;
  fresh.swap(fresh_);
  for (const Ref<Collider>& r : fresh)
    if (Collider* c = r.get())
      if (c->actor_) refresh(*c->actor_);
}

void World::remove(Collider& c) {
  Actor* a = c.actor_;
  if (!a) return;
  c.actor_ = nullptr;
  drop_pairs(a->id);
  unbuild(*a);
  std::erase_if(actors_, [a](const std::unique_ptr<Actor>& p) { return p.get() == a; });
}

void World::forget_inactive() {
  std::vector<Collider*> gone;
  for (auto& a : actors_)
    if (!a->collider->is_active_and_enabled()) gone.push_back(a->collider);
  for (Collider* c : gone) remove(*c);
}

void World::drop_pairs(std::uint64_t id) {
  std::erase_if(pairs_, [id](const Pair& p) { return p.a == id || p.b == id; });
}

Desc World::describe(const Actor& a) const {
  Desc d;
  const Collider& c = *a.collider;
  const GameObject& go = c.game_object();
  d.layer = go.layer();
  d.center = c.center;
  if (a.mover) {
    d.kind = Kind::Mover;
    d.dims = {a.mover->radius, a.mover->height, 0};
    return d;
  }
  d.trigger = c.is_trigger;
  d.scale = go.transform().lossy_scale();
  Rigidbody* rb = go.get_component<Rigidbody>();
  if (rb && rb->is_active_and_enabled()) {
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
      d.kind = Kind::Follower;
    }
  }
  switch (a.type) {
    case ShapeType::Box:
      d.dims = static_cast<const BoxCollider&>(c).size;
      break;
    case ShapeType::Sphere:
      d.dims = {static_cast<const SphereCollider&>(c).radius, 0, 0};
      break;
    case ShapeType::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      d.dims = {cap.radius, cap.height, 0};
      d.axis = static_cast<int>(cap.axis);
      break;
    }
    case ShapeType::Mesh: {
      const auto& m = static_cast<const MeshCollider&>(c);
      d.primitive = static_cast<int>(m.mesh);
      // Bullet's triangle meshes neither move freely nor enclose anything.
      d.convex = m.convex || d.trigger || d.kind == Kind::Dynamic;
      break;
    }
    case ShapeType::Mover:
      break;
  }
  return d;
}

void World::build(Actor& a) {
  const Desc& d = a.desc;
  const Vec3 s = abs3(d.scale);
  btCollisionShape* shape = nullptr;
  Vec3 offset = d.center * d.scale;
  switch (a.type) {
    case ShapeType::Box: {
      const Vec3 half = glm::max(abs3(d.dims * s) * 0.5f, Vec3(5e-4f));
      auto box = std::make_unique<btBoxShape>(bt(half));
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
        offset = d.center;
      } else {
        const float across = axis == 0 ? std::max(s.y, s.z)
                             : axis == 1 ? std::max(s.x, s.z)
                                         : std::max(s.x, s.y);
        const float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
        r = d.dims.x * across;
        h = d.dims.y * along;
      }
      r = std::max(r, 1e-4f);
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
        for (const Vec3& v : mesh.vertices) hull->addPoint(bt(v), false);
        hull->recalcLocalAabb();
        hull->setLocalScaling(bt(d.scale));
        hull->setMargin(margin);
        a.child = std::move(hull);
      } else {
        a.triangles = std::make_unique<btTriangleMesh>();
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
          a.triangles->addTriangle(bt(mesh.vertices[mesh.indices[i]]),
                                   bt(mesh.vertices[mesh.indices[i + 1]]),
                                   bt(mesh.vertices[mesh.indices[i + 2]]));
        auto bvh = std::make_unique<btBvhTriangleMeshShape>(a.triangles.get(), true);
        bvh->setMargin(margin);
        auto scaled = std::make_unique<btScaledBvhTriangleMeshShape>(bvh.get(), bt(d.scale));
        scaled->setMargin(margin);
        a.child = std::move(bvh);
        a.scaled = std::move(scaled);
      }
      break;
    }
  }
  shape = a.scaled ? a.scaled.get() : a.child.get();
  if (offset != Vec3(0)) {
    a.compound = std::make_unique<btCompoundShape>(false, 1);
    btTransform t;
    t.setIdentity();
    t.setOrigin(bt(offset));
    a.compound->addChildShape(t, shape);
    shape = a.compound.get();
  }

  const Transform& tr = a.collider->transform();
  a.pos = tr.position();
  a.rot = a.desc.kind == Kind::Mover ? Quat{1, 0, 0, 0} : tr.rotation();
  btTransform pose(bt(a.rot), bt(a.pos));

  switch (d.kind) {
    case Kind::Static: {
      a.object = std::make_unique<btCollisionObject>();
      a.object->setCollisionShape(shape);
      a.object->setWorldTransform(pose);
      a.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      break;
    }
    case Kind::Mover: {
      a.object = std::make_unique<btCollisionObject>();
      a.object->setCollisionShape(shape);
      a.object->setWorldTransform(pose);
      a.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
      break;
    }
    case Kind::Kinematic:
    case Kind::Follower:
    case Kind::Dynamic: {
      const bool dynamic = d.kind == Kind::Dynamic;
      const float mass = dynamic ? std::max(d.mass, 1e-4f) : 0.0f;
      btVector3 inertia(0, 0, 0);
      if (dynamic) shape->calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
      info.m_startWorldTransform = pose;
      auto body = std::make_unique<btRigidBody>(info);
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
  a.object->setUserPointer(&a);
  a.object->setInterpolationWorldTransform(pose);

  if (a.rigid) {
    a.rigid->setActivationState(DISABLE_DEACTIVATION);
    if (d.kind == Kind::Dynamic) {
      a.body = a.collider->game_object().get_component<Rigidbody>();
      a.rigid->setLinearVelocity(bt(a.body->velocity_));
      a.rigid->setAngularVelocity(bt(a.body->angular_velocity_ / kDegrees));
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
    if (d.kind == Kind::Dynamic) {
      if (a.body->use_gravity) a.rigid->setGravity(world_.getGravity());
      else {
        a.rigid->setFlags(a.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        a.rigid->setGravity({0, 0, 0});
      }
    }
  } else {
    a.object->setActivationState(d.kind == Kind::Mover ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world_.addCollisionObject(a.object.get());
    if (d.kind == Kind::Static) a.object->setActivationState(ISLAND_SLEEPING);
  }
  a.material = {};
  a.material.friction = -1;
  apply_material(a);
  a.kin_from = a.kin_to = a.pos;
  a.kin_from_q = a.kin_to_q = a.rot;
  update_solid(a);
  a.built = true;
}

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
  // No spinning friction: each contact would carry one more solver row, and a marble spinning
  // in place on its contact point is rare enough to leave to angular drag.
}

void World::update_solid(Actor& a) {
  const Desc& d = a.desc;
  if (d.kind == Kind::Dynamic || d.kind == Kind::Mover) return;
  const Vec3 s = abs3(d.scale);
  Solid& so = a.solid;
  so.q = a.rot;
  so.c = a.pos + a.rot * (d.center * d.scale);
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
  if (a.leaf) solids_.update(a.leaf, const_cast<btDbvtVolume&>(box));
  else a.leaf = solids_.insert(box, &a);
  ++tree_revision_;
}

void World::place(Actor& a, Vec3 pos, Quat rot) {
  a.pos = pos;
  a.rot = rot;
  btTransform t(bt(rot), bt(pos));
  a.object->setWorldTransform(t);
  if (a.desc.kind == Kind::Static) {
    a.object->setInterpolationWorldTransform(t);
    world_.updateSingleAabb(a.object.get());
  }
  update_solid(a);
}

int World::sync_in(float dt) {
  fresh_.clear();
  int substeps = 1;
  for (std::size_t i = 0; i < actors_.size(); ++i) {
    Actor& a = *actors_[i];
    if (a.desc.kind == Kind::Mover) {
      // Movers move between steps through move(); the Bullet object only follows.
      const Vec3 p = a.collider->transform().position();
      const Desc d = describe(a);
      if (!(d == a.desc)) {
        unbuild(a);
        a.desc = d;
        build(a);
      }
      if (!same_bits(p, a.pos)) {
        a.pos = p;
        a.object->getWorldTransform().setOrigin(bt(p));
      }
      continue;
    }
    const Desc d = describe(a);
    if (!(d == a.desc)) {
      unbuild(a);
      a.desc = d;
      build(a);
    }
    apply_material(a);
    Transform& tr = a.collider->transform();
    Rigidbody* rb = a.body;
    if (rb && rb->has_move_position_) {
      tr.set_position(rb->move_position_);
      rb->has_move_position_ = false;
    }
    if (rb && rb->has_move_rotation_) {
      tr.set_rotation(rb->move_rotation_);
      rb->has_move_rotation_ = false;
    }
    const Vec3 p = tr.position();
    const Quat q = tr.rotation();
    const bool moved = !same_bits(p, a.pos) || !same_bits(q, a.rot);
    switch (a.desc.kind) {
      case Kind::Static:
        if (moved) place(a, p, q);
        break;
      case Kind::Kinematic:
      case Kind::Follower:
        a.kin_from = a.pos;
        a.kin_from_q = a.rot;
        a.kin_to = p;
        a.kin_to_q = q;
        if (moved) {
          a.pos = p;
          a.rot = q;
          update_solid(a);
        }
        break;
      case Kind::Dynamic: {
        btRigidBody& b = *a.rigid;
        if (moved) {
          // Teleported or re-parented by code: the body jumps there and keeps its velocity.
          a.pos = p;
          a.rot = q;
          const btTransform t(bt(q), bt(p));
          b.setWorldTransform(t);
          b.setInterpolationWorldTransform(t);
        }
        if (rb->velocity_dirty_) {
          b.setLinearVelocity(bt(rb->velocity_));
          b.setAngularVelocity(bt(rb->angular_velocity_ / kDegrees));
          rb->velocity_dirty_ = false;
        }
        if (rb->torque_impulse_ != Vec3(0)) {
          b.applyTorqueImpulse(bt(rb->torque_impulse_));
          rb->torque_impulse_ = Vec3(0);
        }
        if (rb->angular_velocity_change_ != Vec3(0)) {
          b.setAngularVelocity(b.getAngularVelocity() + bt(rb->angular_velocity_change_ / kDegrees));
          rb->angular_velocity_change_ = Vec3(0);
        }
        const bool gravity_off = (b.getFlags() & BT_DISABLE_WORLD_GRAVITY) != 0;
        if (rb->use_gravity == gravity_off) {
          if (rb->use_gravity) {
            b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(world_.getGravity());
          } else {
            b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.setGravity({0, 0, 0});
          }
        }
        b.setDamping(std::clamp(rb->drag, 0.0f, 1.0f), std::clamp(rb->angular_drag, 0.0f, 1.0f));
        b.setAngularFactor(rb->freeze_rotation ? 0.0f : 1.0f);
        if (2 * a.min_half < kThinBody) substeps = kThinSubsteps;
        break;
      }
      case Kind::Mover:
        break;
    }
  }
  (void)dt;
  return std::max(substeps, min_substeps_);
}

void World::sync_out() {
  for (auto& p : actors_) {
    Actor& a = *p;
    if (!a.rigid || !a.body) continue;
    Rigidbody& rb = *a.body;
    rb.velocity_ = to_vec(a.rigid->getLinearVelocity());
    rb.angular_velocity_ = to_vec(a.rigid->getAngularVelocity()) * kDegrees;
    rb.force_ = Vec3(0);
    rb.torque_ = Vec3(0);
    if (a.desc.kind != Kind::Dynamic) continue;
    const btTransform& t = a.rigid->getWorldTransform();
    Transform& tr = a.collider->transform();
    tr.set_position_and_rotation(to_vec(t.getOrigin()), to_quat(t.getRotation()));
    // What the transform reads back (through its parent) is what the next step compares with.
    a.pos = tr.position();
    a.rot = tr.rotation();
  }
}

void World::step(float dt) {
  const int n = sync_in(dt);
  for (auto& p : actors_)
    if (p->rigid) p->pre_velocity = to_vec(p->rigid->getLinearVelocity());
  const float sub = dt / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    const float f = static_cast<float>(i + 1) / static_cast<float>(n);
    for (auto& p : actors_) {
      Actor& a = *p;
      if (!a.rigid) continue;
      if (a.desc.kind == Kind::Dynamic) {
        // Bullet clears forces after every call; a force lasts for the whole 0.02 s step.
        a.rigid->applyCentralForce(bt(a.body->force_));
        const float cap = a.body->max_angular_velocity / kDegrees;
        if (std::isfinite(cap) && a.body->torque_ != Vec3(0)) {
          // Integrated here, so that the cap holds before the contacts see the spin.
          btVector3 w = a.rigid->getAngularVelocity() +
                        a.rigid->getInvInertiaTensorWorld() * bt(a.body->torque_) * sub;
          if (w.length() > cap) w *= cap / w.length();
          a.rigid->setAngularVelocity(w);
        } else {
          a.rigid->applyTorque(bt(a.body->torque_));
        }
      } else if (!same_bits(a.kin_from, a.kin_to) || !same_bits(a.kin_from_q, a.kin_to_q)) {
        const Vec3 pos = a.kin_from + (a.kin_to - a.kin_from) * f;
        const Quat rot = glm::slerp(a.kin_from_q, a.kin_to_q, f);
        a.rigid->setWorldTransform(btTransform(bt(rot), bt(pos)));
      }
    }
    world_.stepSimulation(sub, 0, sub);
  }
  for (auto& p : actors_) {
    Actor& a = *p;
    if (a.rigid && a.desc.kind != Kind::Dynamic) {
      // Kinematic bodies rest at their target until the transform moves again.
      a.rigid->setWorldTransform(btTransform(bt(a.kin_to_q), bt(a.kin_to)));
      a.rigid->setInterpolationWorldTransform(a.rigid->getWorldTransform());
      a.kin_from = a.kin_to;
      a.kin_from_q = a.kin_to_q;
    }
  }
  sync_out();
  collect_pairs();
  std::vector<Event> events = diff_pairs();
  for (const Event& e : events) {
    deliver(e, e.a, e.b, e.for_a);
    deliver(e, e.b, e.a, e.for_b);
  }
}

void World::candidates(Vec3 lo, Vec3 hi, std::vector<Actor*>& out) {
  out.clear();
  if (!solids_.m_root) return;
  TreeCollect collect;
  collect.out = &out;
  solids_.collideTV(solids_.m_root, btDbvtVolume::FromMM(bt(lo), bt(hi)), collect);
}

void World::mover_triggers(Actor& m) {
  const CharacterMover& mv = *m.mover;
  const Vec3 c = m.pos + mv.center;
  const float hs = std::max(0.0f, 0.5f * mv.height - mv.radius);
  const Vec3 ext{mv.radius, hs + mv.radius, mv.radius};
  const Vec3 lo = c - ext, hi = c + ext;
  // The last sweep's candidates serve when their box holds this one and the tree has not
  // changed since: every leaf this box meets is among them.
  const bool kept = m.near_valid && m.near_revision == tree_revision_ &&
                    glm::all(glm::lessThanEqual(m.near_lo, lo)) &&
                    glm::all(glm::lessThanEqual(hi, m.near_hi));
  if (!kept) candidates(lo, hi, scratch_);
  const Vec3 sa{c.x, c.y - hs, c.z}, sb{c.x, c.y + hs, c.z};
  for (Actor* t : kept ? m.near : scratch_) {
    if (!t->desc.trigger || &t->collider->game_object() == &mv.game_object()) continue;
    if (!layers_collide(t->desc.layer, m.desc.layer)) continue;
    if (capsule_gap(t->solid, sa, sb, mv.radius).d > 0) continue;
    Pair p;
    p.trigger = true;
    if (t->id < m.id) {
      p.a = t->id, p.b = m.id, p.ca = t->ref, p.cb = m.ref;
    } else {
      p.a = m.id, p.b = t->id, p.ca = m.ref, p.cb = t->ref;
    }
    current_.push_back(std::move(p));
  }
}

void World::collect_pairs() {
  current_.clear();
  const int n = dispatcher_.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    bool touching = false;
    // A contact the solver pushed on counts too: Bullet's speculative contacts stop a falling
    // body a step before the shapes meet, and its impact speed is only known in that step.
    for (int k = 0; k < m->getNumContacts() && !touching; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      touching = pt.getDistance() < kTouching || pt.getAppliedImpulse() > 0;
    }
    if (!touching) continue;
    Actor* a = actor_of(m->getBody0());
    Actor* b = actor_of(m->getBody1());
    if (!a || !b || a == b) continue;
    Pair p;
    p.trigger = a->desc.trigger || b->desc.trigger;
    p.manifold = m;
    if (a->id > b->id) std::swap(a, b);
    p.a = a->id;
    p.b = b->id;
    p.ca = a->ref;
    p.cb = b->ref;
    current_.push_back(std::move(p));
  }
  for (std::size_t i = 0; i < actors_.size(); ++i)
    if (actors_[i]->desc.kind == Kind::Mover) mover_triggers(*actors_[i]);
  std::sort(current_.begin(), current_.end());
  current_.erase(std::unique(current_.begin(), current_.end(),
                             [](const Pair& x, const Pair& y) { return x.same(y); }),
                 current_.end());
}

Collision World::make_collision(const Pair& p, bool for_a) const {
  Collision c;
  Collider* self = (for_a ? p.ca : p.cb).get();
  Collider* other = (for_a ? p.cb : p.ca).get();
  if (!self || !other) return c;
  c.collider = Ref<Collider>(other);
  c.game_object = Ref<GameObject>(&other->game_object());
  c.rigidbody = Ref<Rigidbody>(other->attached_rigidbody());
  const btPersistentManifold* m = p.manifold;
  if (!m) return c;
  const bool self_is_0 = actor_of(m->getBody0()) == self->actor_;
  for (int k = 0; k < m->getNumContacts(); ++k) {
    const btManifoldPoint& pt = m->getContactPoint(k);
    // Bullet's normal points from body 1 towards body 0.
    const Vec3 n = to_vec(pt.m_normalWorldOnB);
    c.contacts.push_back({to_vec(self_is_0 ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA()),
                          self_is_0 ? n : -n, pt.getDistance()});
  }
  auto velocity = [](const Actor* a) { return a && a->rigid ? a->pre_velocity : Vec3(0); };
  c.relative_velocity = velocity(self->actor_) - velocity(other->actor_);
  return c;
}

std::vector<World::Event> World::diff_pairs() {
  std::vector<Event> leaves, enters;
  std::size_t i = 0, j = 0;
  while (i < pairs_.size() || j < current_.size()) {
    if (j == current_.size() || (i < pairs_.size() && pairs_[i] < current_[j])) {
      const Pair& p = pairs_[i++];
      if (p.trigger) leaves.push_back({false, true, p.ca, p.cb, {}, {}});
    } else if (i == pairs_.size() || current_[j] < pairs_[i]) {
      const Pair& p = current_[j++];
      Event e{true, p.trigger, p.ca, p.cb, {}, {}};
      if (!p.trigger) {
        e.for_a = make_collision(p, true);
        e.for_b = make_collision(p, false);
      }
      enters.push_back(std::move(e));
    } else {
      ++i;
      ++j;
    }
  }
  pairs_ = current_;
  for (Pair& p : pairs_) p.manifold = nullptr;
  leaves.insert(leaves.end(), std::make_move_iterator(enters.begin()),
                std::make_move_iterator(enters.end()));
  return leaves;
}

void World::deliver(const Event& e, const Ref<Collider>& receiver, const Ref<Collider>& other,
                    const Collision& c) {
  auto live = [&] {
    Collider* r = receiver.get();
    Collider* o = other.get();
    return r && o && r->actor_ && o->actor_ && r->is_active_and_enabled() &&
           o->is_active_and_enabled();
  };
  if (!live()) return;
  std::vector<Ref<Component>> targets;
  for (auto& comp : receiver->game_object().components()) targets.emplace_back(comp.get());
  for (const Ref<Component>& t : targets) {
    if (!live()) return;
    Component* comp = t.get();
    if (!comp || !comp->is_active_and_enabled()) continue;
    if (!e.trigger) {
      guarded(*comp, "on_collision_enter", [&] { comp->on_collision_enter(c); });
    } else if (e.enter) {
      guarded(*comp, "on_trigger_enter", [&] { comp->on_trigger_enter(*other.get()); });
    } else {
      guarded(*comp, "on_trigger_exit", [&] { comp->on_trigger_exit(*other.get()); });
    }
  }
}

}  // namespace recess::physics_detail
