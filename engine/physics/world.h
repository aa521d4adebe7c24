// Internal to engine/physics: the Bullet-backed world behind PhysicsWorld. Include only from
// engine/physics/*.cpp; game code never sees Bullet.
// Each step: sync_in (actors whose settings changed are described again and rebuilt if need
// be; moved transforms and body commands go into Bullet), the substeps (with the touching pairs
// recorded after each), sync_out (dynamic bodies back to their transforms), then the contact
// events from the pair record. Bullet's own world and sequential-impulse solver do the
// stepping, set up through their public settings only, so a Bullet update needs nothing
// followed by hand. Building lives in actor_build.cpp, syncing in world_sync.cpp,
// contact recording and delivery in contact_delivery.cpp, the mover's sweep in mover.cpp.
#pragma once

#include "engine/physics/actor.h"
#include "engine/physics/contact_pairs.h"
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace recess::physics_detail {

class World;

struct PairFilter : btOverlapFilterCallback {
  const World* world = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

class World {
 public:
  explicit World(Scene& scene);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void add(Collider& c);
  // Colliders of the same object are told to look again unless the collider is going away
  // with its object.
  void remove(Collider& c, bool tell_siblings = true);
  void forget_inactive(GameObject& object);
  void step(float dt);
  MoverHit move(CharacterMover& m, Vec3 displacement);

  std::vector<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance,
                                  std::uint32_t mask, bool hit_triggers, bool all);

  Vec3 gravity() const;
  void set_gravity(Vec3 g);
  int min_substeps() const { return min_substeps_; }
  void set_min_substeps(int n) { min_substeps_ = n < 1 ? 1 : n; }
  void set_layers_collide(int a, int b, bool collide);
  bool layers_collide(int a, int b) const;
  bool should_pair(const Actor& a, const Actor& b) const;

  // The actors of an object's colliders, in creation order.
  static std::vector<Actor*> actors_on(const GameObject& object);

 private:
  // Building (actor_build.cpp).
  Desc describe(const Actor& a) const;
  // The one way an actor follows its collider: described again, rebuilt only if that changed.
  bool rebuild_if_changed(Actor& a);
  void build(Actor& a);
  btCollisionShape* build_shape(Actor& a);
  void build_object(Actor& a, btCollisionShape* shape);
  void unbuild(Actor& a);
  void apply_material(Actor& a);
  void update_solid(Actor& a);
  // Builders set a collider's fields after adding it; queries before the first step must see them.
  void refresh_fresh();

  // Syncing (world_sync.cpp).
  int sync_in();
  void sync_dynamic(Actor& a, bool settings_changed);
  void place(Actor& a, Vec3 pos, Quat rot);
  void drive_substep(float sub, float fraction);
  void rest_kinematic();
  void sync_out();

  // Contacts (contact_delivery.cpp).
  // Records the pairs touching after a substep; movers' triggers are checked once per step.
  void record_touching();
  void mover_triggers(Actor& mover);
  void deliver_events();
  Collision make_collision(const PairEvent& e, bool for_a) const;
  void deliver(const PairEvent& e, const Ref<Collider>& receiver, const Ref<Collider>& other,
               const Collision& c);

  void candidates(Vec3 lo, Vec3 hi, std::vector<Actor*>& out);

  Scene& scene_;
  btDefaultCollisionConfiguration config_;
  btSphereBoxCollisionAlgorithm::CreateFunc sphere_box_;
  btSphereBoxCollisionAlgorithm::CreateFunc box_sphere_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  PairFilter filter_;
  btDbvt solids_;
  // Bumped whenever a leaf of solids_ is added, moved or removed, or a solid changes shape:
  // what a mover kept from the tree holds only while it stands.
  std::uint64_t tree_revision_ = 1;
  std::array<std::uint32_t, 32> layer_masks_;
  std::vector<std::unique_ptr<Actor>> actors_;  // in creation order
  std::uint64_t next_id_ = 1;
  ContactPairs contacts_;
  std::vector<Actor*> scratch_;
  std::vector<Gap> start_gaps_;
  std::vector<Ref<Collider>> fresh_;
  int min_substeps_ = 1;
};

}  // namespace recess::physics_detail
