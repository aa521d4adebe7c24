// Internal to engine/physics: what the world keeps per registered collider (or mover). Include
// only from engine/physics/*.cpp; game code never sees Bullet.
// An actor is one Bullet collision object built from a description of its collider; static,
// kinematic and follower actors also sit in the world's own tree as analytic solids, which the
// character movers sweep against.
#pragma once

#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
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
  // A setting of the collider or its body changed, or the collider or body came or went on the
  // object: the next step describes the actor again and rebuilds it if its description moved.
  bool dirty = false;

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

inline constexpr float kDegrees = 57.29577951308232f;  // per radian

inline btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 to_vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat to_quat(const btQuaternion& q) { return Quat{q.w(), q.x(), q.y(), q.z()}; }

inline Actor* actor_of(const btCollisionObject* o) {
  return o ? static_cast<Actor*>(o->getUserPointer()) : nullptr;
}

}  // namespace recess::physics_detail
