// Internal to engine/physics: the Bullet-backed world behind PhysicsWorld. Include only from
// engine/physics/*.cpp; game code never sees Bullet.
// One actor per registered collider (or mover), each one Bullet collision object. Static,
// kinematic and follower actors also sit in a tree of our own that the character movers sweep
// against with analytic capsule tests, which is far cheaper than Bullet's convex sweeps.
#pragma once

#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace recess::physics_detail {

enum class Kind : std::uint8_t { Static, Kinematic, Dynamic, Follower, Mover };
enum class ShapeType : std::uint8_t { Box, Sphere, Capsule, Mesh, Mover };

// Everything an actor's Bullet object is built from; any change rebuilds it.
struct Desc {
  Kind kind = Kind::Static;
  bool trigger = false;
  int layer = 0;
  Vec3 dims{0, 0, 0};
  Vec3 center{0, 0, 0};
  Vec3 scale{1, 1, 1};
  int primitive = 0;
  int axis = 1;
  bool convex = false;
  float mass = 0;
  bool continuous = false;
  friend bool operator==(const Desc&, const Desc&) = default;
};

struct Material {
  float friction = 0, bounciness = 0, rolling = 0;
  friend bool operator==(const Material&, const Material&) = default;
};

// A collider in world space as the mover's analytic tests see it.
struct Solid {
  enum class Type : std::uint8_t { Box, Sphere, Capsule } type = Type::Box;
  Vec3 c{0, 0, 0};
  Quat q{1, 0, 0, 0};
  Vec3 half{0, 0, 0};
  float r = 0;
  Vec3 a{0, 0, 0}, b{0, 0, 0};  // capsule segment
};

// Distance from a capsule (segment a-b, radius r) to a solid, less both radii; negative when
// they interpenetrate. n points from the solid towards the capsule.
struct Gap {
  float d;
  Vec3 n;
};
Gap capsule_gap(const Solid& s, Vec3 a, Vec3 b, float r);

struct Actor {
  Collider* collider = nullptr;
  CharacterMover* mover = nullptr;
  Rigidbody* body = nullptr;  // the body this actor carries (dynamic or kinematic primary)
  Ref<Collider> ref;
  std::uint64_t id = 0;
  ShapeType type = ShapeType::Box;
  Desc desc;
  Material material;
  bool built = false;

  std::unique_ptr<btTriangleMesh> triangles;
  std::unique_ptr<btCollisionShape> child;
  std::unique_ptr<btCollisionShape> scaled;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionObject> object;
  btRigidBody* rigid = nullptr;
  btDbvtNode* leaf = nullptr;

  Vec3 pre_velocity{0, 0, 0};  // before this step's contacts changed it
  Vec3 pos{0, 0, 0};  // the object's world pose as last read or written
  Quat rot{1, 0, 0, 0};
  Vec3 kin_from{0, 0, 0}, kin_to{0, 0, 0};
  Quat kin_from_q{1, 0, 0, 0}, kin_to_q{1, 0, 0, 0};
  Solid solid;
  float min_half = 0;  // smallest half extent, metres

  // A mover's last answer from the tree: every leaf meeting the box near_lo..near_hi, valid
  // while the tree has the revision it had then. Its sweeps and trigger checks share it.
  std::vector<Actor*> near;
  Vec3 near_lo{0, 0, 0}, near_hi{0, 0, 0};
  std::uint64_t near_revision = 0;
  bool near_valid = false;

  bool has_body() const { return desc.kind != Kind::Static; }
};

struct Pair {
  std::uint64_t a = 0, b = 0;  // actor ids, a < b
  bool trigger = false;
  Ref<Collider> ca, cb;
  const btPersistentManifold* manifold = nullptr;  // this step only
  bool operator<(const Pair& o) const {
    if (a != o.a) return a < o.a;
    if (b != o.b) return b < o.b;
    return trigger < o.trigger;
  }
  bool same(const Pair& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
};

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
  void remove(Collider& c);
  void forget_inactive();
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

 private:
  struct Event {
    bool enter;
    bool trigger;
    Ref<Collider> a, b;
    Collision for_a, for_b;
  };

  Desc describe(const Actor& a) const;
  void build(Actor& a);
  void unbuild(Actor& a);
  void place(Actor& a, Vec3 pos, Quat rot);
  void update_solid(Actor& a);
  void apply_material(Actor& a);
  int sync_in(float dt);
  void sync_out();
  void collect_pairs();
  void mover_triggers(Actor& mover);
  std::vector<Event> diff_pairs();
  Collision make_collision(const Pair& p, bool for_a) const;
  void deliver(const Event& e, const Ref<Collider>& receiver, const Ref<Collider>& other,
               const Collision& c);
  void drop_pairs(std::uint64_t id);
  // Builders set a collider's fields after adding it; queries before the first step must see them.
  void refresh_fresh();
  void refresh(Actor& a);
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
  std::vector<std::unique_ptr<Actor>> actors_;
  std::uint64_t next_id_ = 1;
  std::vector<Pair> pairs_;
  std::vector<Pair> current_;
  std::vector<Actor*> scratch_;
  std::vector<Gap> start_gaps_;
  std::vector<Ref<Collider>> fresh_;
  int min_substeps_ = 1;
};

}  // namespace recess::physics_detail
