// The physics components' own behaviour: registering with the scene's world while enabled on an
// active object, and buffering what a Rigidbody is asked between steps.
// Depends on the world (engine/physics/world.h).
#include "engine/physics/world.h"

namespace recess {

namespace {
// Finds the scene's physics world without creating one, and gives null when there is none. The
// teardown paths use it, so removing a collider never brings a world into being; on_enable, move
// and the free raycast functions go through system() instead, which creates the world on first
// use.
physics_detail::World* world_of(const Component& c) {
  auto* w = c.scene().find_system<PhysicsWorld>();
  return w ? &w->impl() : nullptr;
}
}  // namespace

Collider::~Collider() {
  // Only a collider going away with its object gets here still registered.
  if (actor_)
    if (auto* w = world_of(*this)) w->remove(*this, false);
}

// Only raises a flag, so several changes between two steps cost one update. Without an actor the
// collider is not registered and there is nothing to mark.
void Collider::settings_changed() {
  if (actor_) actor_->dirty = true;
}

// A disabled or inactive body counts as no body, so a collision then reports an empty rigidbody
// for this object.
Rigidbody* Collider::attached_rigidbody() const {
  Rigidbody* rb = game_object().get_component<Rigidbody>();
  return rb && rb->is_active_and_enabled() ? rb : nullptr;
}

void Collider::on_enable() { scene().system<PhysicsWorld>().impl().add(*this); }

void Collider::on_disable() {
  // Overlaps end here without leave events.
  if (auto* w = world_of(*this)) w->remove(*this);
}

// Body settings take effect through the colliders, so every collider on the object is marked, not
// just the first.
void Rigidbody::settings_changed() {
  for (const auto& comp : game_object().components())
    if (auto* c = dynamic_cast<Collider*>(comp.get())) c->settings_changed();
}

// Whether the object has a body decides what its colliders are.
void Rigidbody::on_enable() { settings_changed(); }
void Rigidbody::on_disable() { settings_changed(); }

// Replaces the buffered velocity, including any Impulse or VelocityChange added before this call;
// those added later build on v. Forces already in force_ are untouched.
void Rigidbody::set_velocity(Vec3 v) {
  velocity_ = v;
  velocity_dirty_ = true;
}

void Rigidbody::set_angular_velocity(Vec3 w) {
  angular_velocity_ = w;
  velocity_dirty_ = true;
}

// Force and Acceleration gather in force_, while Impulse and VelocityChange alter velocity_ at
// once. With mass 2, an Impulse of 10 adds 5 to the velocity and an Acceleration of 3 adds 6 to
// the force. The floor on mass keeps the division finite when mass is zero or negative.
void Rigidbody::add_force(Vec3 force, ForceMode mode) {
  const float m = mass > 1e-4f ? mass : 1e-4f;
  switch (mode) {
    case ForceMode::Force:
      force_ += force;
      break;
    case ForceMode::Acceleration:
      force_ += force * m;
      break;
    case ForceMode::Impulse:
      velocity_ += force / m;
      velocity_dirty_ = true;
      break;
    case ForceMode::VelocityChange:
      velocity_ += force;
      velocity_dirty_ = true;
      break;
  }
}

void Rigidbody::add_torque(Vec3 torque, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
      torque_ += torque;
      break;
    case ForceMode::Impulse:
      // Kept apart instead of being divided here: turning it into angular velocity takes the
      // body's inertia, not its scalar mass.
      torque_impulse_ += torque;
      break;
    case ForceMode::Acceleration:
      angular_velocity_change_ += torque * 0.02f;
      break;
    case ForceMode::VelocityChange:
      angular_velocity_change_ += torque;
      break;
  }
}

// Only the last target set is kept. The flag is needed because any position, the origin included,
// is a valid target.
void Rigidbody::move_position(Vec3 position) {
  move_position_ = position;
  has_move_position_ = true;
}

void Rigidbody::move_rotation(Quat rotation) {
  move_rotation_ = rotation;
  has_move_rotation_ = true;
}

// A disabled or inactive mover stays put and returns None, but last_flags_ keeps the result of the
// last real move, and is_grounded() goes on answering from it.
MoverHit CharacterMover::move(Vec3 displacement) {
  if (!is_active_and_enabled()) return MoverHit::None;
  last_flags_ = scene().system<PhysicsWorld>().impl().move(*this, displacement);
  return last_flags_;
}

PhysicsWorld::PhysicsWorld(Scene& scene)
    : impl_(std::make_unique<physics_detail::World>(scene)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixed_step(float dt) { impl_->step(dt); }
void PhysicsWorld::on_object_deactivated(GameObject& object) { impl_->forget_inactive(object); }

// Triggers count as hits here, so a trigger volume in front of a solid object can be the one
// picked. Returns null when the ray meets nothing.
GameObject* PhysicsWorld::pick(const Ray& ray) {
  auto hit = raycast(ray.origin, ray.direction, kUnbounded, kDefaultRaycastLayers, true);
  return hit ? hit->game_object.get() : nullptr;
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity(); }
void PhysicsWorld::set_gravity(Vec3 g) { impl_->set_gravity(g); }
int PhysicsWorld::min_substeps() const { return impl_->min_substeps(); }
void PhysicsWorld::set_min_substeps(int n) { impl_->set_min_substeps(n); }
void PhysicsWorld::set_layers_collide(int a, int b, bool collide) {
  impl_->set_layers_collide(a, b, collide);
}
bool PhysicsWorld::layers_collide(int a, int b) const { return impl_->layers_collide(a, b); }

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                                std::uint32_t mask, bool hit_triggers) {
  auto hits = impl_->raycast(origin, direction, max_distance, mask, hit_triggers, false);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::raycast_all(Vec3 origin, Vec3 direction, float max_distance,
                                                  std::uint32_t mask, bool hit_triggers) {
  return impl_->raycast(origin, direction, max_distance, mask, hit_triggers, true);
}

namespace physics {
std::optional<RaycastHit> raycast(Scene& scene, Vec3 origin, Vec3 direction, float max_distance,
                                  std::uint32_t mask, bool hit_triggers) {
  return scene.system<PhysicsWorld>().raycast(origin, direction, max_distance, mask, hit_triggers);
}
std::vector<RaycastHit> raycast_all(Scene& scene, Vec3 origin, Vec3 direction, float max_distance,
                                    std::uint32_t mask, bool hit_triggers) {
  return scene.system<PhysicsWorld>().raycast_all(origin, direction, max_distance, mask,
                                                  hit_triggers);
}
}  // namespace physics

}  // namespace recess
