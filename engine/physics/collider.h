// Colliders: the shapes the physics world sees. A collider on an object without a Rigidbody is
// static (code or a moving parent may still move it; the world follows its world pose every
// step). A collider on an object with a Rigidbody moves with that body.
// Depends on engine/scene and engine/fx (Primitive). Bullet stays behind engine/physics/*.cpp.
// Limits: sizes follow the object's lossy scale (a sphere takes the largest axis); a triangle
// mesh is only static and solid (triggers and dynamic bodies use its convex hull); only the first
// collider of a body's object carries the body's mass, further ones follow it kinematically.
#pragma once

#include "engine/core/math.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/physics/setting.h"
#include "engine/scene/component.h"

#include <cstdint>
#include <vector>

namespace recess {

class Rigidbody;
namespace physics_detail {
struct Actor;
class World;
}

struct ContactPoint {
  Vec3 point;
  Vec3 normal;       // points from the other collider towards the receiving one
  float separation;  // negative while the two interpenetrate
};

// What on_collision_enter receives: the other side of a contact that began this step. Events are
// transient: keep the Refs if needed, not the struct.
struct Collision {
  Ref<GameObject> game_object;  // the other object
  Ref<Collider> collider;       // the other collider
  Ref<Rigidbody> rigidbody;     // the other object's body, empty for a static collider
  std::vector<ContactPoint> contacts;
  Vec3 relative_velocity{0, 0, 0};  // this body's velocity minus the other's, at the contact
};

// Its settings may change at any time; the world sees the change at the next step (a collider
// added since the last step is seen by queries at once).
class Collider : public Component {
 public:
  template <class T>
  using Field = Setting<T, Collider>;

  // A trigger reports overlaps instead of blocking; switchable at run time.
  Field<bool> is_trigger{this, false};
  // Offset of the shape from the object's origin, in the object's local space (scaled).
  Field<Vec3> center{this, {0, 0, 0}};
  Field<float> friction{this, 0.6f};
  Field<float> bounciness{this, 0.0f};
  // Resistance to rolling, in metres of lever arm: without it a sphere rolls for ever.
  Field<float> rolling_friction{this, 0.0f};

  ~Collider() override;

  // The Rigidbody on this collider's object, if any.
  Rigidbody* attached_rigidbody() const;

  void on_enable() override;
  void on_disable() override;

 private:
  friend class physics_detail::World;
  friend class Rigidbody;
  template <class, class>
  friend class Setting;
  void settings_changed();
  physics_detail::Actor* actor_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  Field<Vec3> size{this, {1, 1, 1}};
};

class SphereCollider : public Collider {
 public:
  SphereCollider() { rolling_friction = 0.002f; }
  Field<float> radius{this, 0.5f};
};

class CapsuleCollider : public Collider {
 public:
  enum class Axis { X, Y, Z };
  Field<float> radius{this, 0.5f};
  Field<float> height{this, 2.0f};  // end to end, caps included
  Field<Axis> axis{this, Axis::Y};
};

// One of the engine's primitive meshes (see MeshRenderer for their sizes) as a collider.
class MeshCollider : public Collider {
 public:
  Field<Primitive> mesh{this, Primitive::Cube};
  // Convex: the mesh's hull, usable by anything. Not convex: its triangles, for static solids.
  Field<bool> convex{this, false};
};

}  // namespace recess
