// Syncing: what code did to transforms and bodies since the last step goes into Bullet before
// it (only actors marked changed are described again), kinematic bodies are led along their
// path through the substeps, and dynamic bodies are written back after it.
// Depends on the world (engine/physics/world.h).
#include "engine/physics/world.h"

#include "engine/core/excerpt.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace recess::physics_detail {

namespace {

// Bodies whose smallest extent is below this get substeps: a thin card would otherwise sink
// into the ground before the solver pushes it out.
constexpr float kThinBody = 0.1f;
constexpr int kThinSubsteps = 4;

bool same_bits(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool same_bits(Quat a, Quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

bool finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) { return finite(Vec3(q.x, q.y, q.z)) && std::isfinite(q.w); }

// A body the step left with a position, rotation or speed that is not a number (a force or
// speed past what a float holds, from a swipe across half the sky) would never come to rest and
// would poison every contact it meets. It goes back to where it last was, at rest, and the log
// says so once for that step.
void reset_if_not_finite(Actor& a, btDiscreteDynamicsWorld& world, btBroadphaseInterface& broadphase,
                         btDispatcher& dispatcher) {
  btRigidBody& body = *a.rigid;
  const btTransform& t = body.getWorldTransform();
  if (finite(t.getOrigin()) && finite(to_quat(t.getRotation())) && finite(body.getLinearVelocity()) &&
      finite(body.getAngularVelocity()))
    return;
  const Vec3 pos = finite(a.pos) ? a.pos : Vec3(0);
  const Quat rot = finite(a.rot) ? a.rot : Quat(1, 0, 0, 0);
  body.setWorldTransform(btTransform(bt(rot), bt(pos)));
  body.setInterpolationWorldTransform(body.getWorldTransform());
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
  body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  body.clearForces();
  body.updateInertiaTensor();
  body.activate(true);
  // Its contacts were computed from where it was not: the next step finds them afresh.
  if (btBroadphaseProxy* proxy = body.getBroadphaseHandle())
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
  world.updateSingleAabb(&body);
  log::warning("physics: " + quoted_excerpt(a.collider->game_object().name()) +
               " was thrown beyond what can be computed; it is put back where it was, at rest");
}

}  // namespace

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

int World::sync_in() {
  fresh_.clear();
  int substeps = 1;
  for (std::size_t i = 0; i < actors_.size(); ++i) {
    Actor& a = *actors_[i];
    const GameObject& go = a.collider->game_object();
    // The object's layer and scale have no way to tell the world they changed: compared here.
    if (go.layer() != a.desc.layer) a.dirty = true;
    if (a.desc.kind == Kind::Mover) {
      // Movers move between steps through move(); the Bullet object only follows.
      const Vec3 p = a.collider->transform().position();
      if (a.dirty) {
        rebuild_if_changed(a);
        a.dirty = false;
      }
      if (!same_bits(p, a.pos)) {
        a.pos = p;
        a.object->getWorldTransform().setOrigin(bt(p));
        world_.updateSingleAabb(a.object.get());
      }
      continue;
    }
    if (go.transform().lossy_scale() != a.desc.scale) a.dirty = true;
    const bool changed = a.dirty;
    if (changed) {
      rebuild_if_changed(a);
      apply_material(a);
      a.dirty = false;
    }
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
      case Kind::Dynamic:
        if (moved) {
          // Teleported or re-parented by code: the body jumps there and keeps its velocity.
          a.pos = p;
          a.rot = q;
          const btTransform t(bt(q), bt(p));
          a.rigid->setWorldTransform(t);
          a.rigid->setInterpolationWorldTransform(t);
        }
        sync_dynamic(a, changed);
        if (2 * a.min_half < kThinBody) substeps = kThinSubsteps;
        break;
      case Kind::Mover:
        break;
    }
  }
  return std::max(substeps, min_substeps_);
}

void World::sync_dynamic(Actor& a, bool settings_changed) {
  btRigidBody& b = *a.rigid;
  Rigidbody& rb = *a.body;
  if (rb.velocity_dirty_) {
    b.setLinearVelocity(bt(rb.velocity_));
    b.setAngularVelocity(bt(rb.angular_velocity_ / kDegrees));
    rb.velocity_dirty_ = false;
  }
  if (rb.torque_impulse_ != Vec3(0)) {
    b.applyTorqueImpulse(bt(rb.torque_impulse_));
    rb.torque_impulse_ = Vec3(0);
  }
  if (rb.angular_velocity_change_ != Vec3(0)) {
    b.setAngularVelocity(b.getAngularVelocity() + bt(rb.angular_velocity_change_ / kDegrees));
    rb.angular_velocity_change_ = Vec3(0);
  }
  if (!settings_changed) return;
  const bool gravity_off = (b.getFlags() & BT_DISABLE_WORLD_GRAVITY) != 0;
  if (rb.use_gravity == gravity_off) {
    if (rb.use_gravity) {
      b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      b.setGravity(world_.getGravity());
    } else {
      b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      b.setGravity({0, 0, 0});
    }
  }
  b.setDamping(std::clamp(rb.drag.get(), 0.0f, 1.0f), std::clamp(rb.angular_drag.get(), 0.0f, 1.0f));
  b.setAngularFactor(rb.freeze_rotation ? 0.0f : 1.0f);
}

void World::drive_substep(float sub, float f) {
  for (auto& p : actors_) {
    Actor& a = *p;
    if (!a.rigid) continue;
    a.pre_velocity = to_vec(a.rigid->getLinearVelocity());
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
}

void World::rest_kinematic() {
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
    reset_if_not_finite(a, world_, broadphase_, dispatcher_);
    rb.velocity_ = to_vec(a.rigid->getLinearVelocity());
    rb.angular_velocity_ = to_vec(a.rigid->getAngularVelocity()) * kDegrees;
    const btTransform& t = a.rigid->getWorldTransform();
    Transform& tr = a.collider->transform();
    tr.set_position_and_rotation(to_vec(t.getOrigin()), to_quat(t.getRotation()));
    // What the transform reads back (through its parent) is what the next step compares with.
    a.pos = tr.position();
    a.rot = tr.rotation();
  }
}

}  // namespace recess::physics_detail
