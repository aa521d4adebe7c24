// Rigidbody: gives the colliders of its object mass and motion. Dynamic bodies move under
// gravity, forces and contacts and write their pose back to the transform after each step;
// kinematic bodies follow their transform and push dynamic ones. Code that teleports or
// re-parents a body's object moves the body.
// Depends on engine/scene; Bullet stays in engine/physics/*.cpp.
// Limits: a body needs a collider on its own object to take part in the world; angular values
// are in degrees; forces added outside a step act during the next 0.02 s step.
#pragma once

#include "engine/core/math.h"
#include "engine/physics/setting.h"
#include "engine/scene/component.h"

#include <limits>

namespace recess {

class PhysicsWorld;
namespace physics_detail {
class World;
}

enum class ForceMode {
  Force,           // newtons, spread over the next step
  Acceleration,    // m/s², spread over the next step, mass ignored
  Impulse,         // newton-seconds, at once
  VelocityChange,  // m/s, at once, mass ignored
};

class Rigidbody : public Component {
 public:
  template <class T>
  using Field = Setting<T, Rigidbody>;

  Field<float> mass{this, 1.0f};
  Field<bool> is_kinematic{this, false};
  Field<bool> use_gravity{this, true};
  Field<float> drag{this, 0.0f};           // fraction of linear velocity lost per second
  Field<float> angular_drag{this, 0.05f};  // fraction of angular velocity lost per second
  // Sweeps the body between steps so that a small fast body does not pass through thin walls.
  // Small bodies (under 0.2 m across) are swept whether or not this is set.
  Field<bool> continuous{this, false};
  Field<bool> freeze_rotation{this, false};
  // How fast torques may spin the body, in degrees per second; unlimited by default. Contacts
  // (rolling) are not capped. A small ball given a large torque otherwise turns the spin into
  // far more speed than the push gave it.
  float max_angular_velocity = std::numeric_limits<float>::infinity();

  void on_enable() override;
  void on_disable() override;

  Vec3 velocity() const { return velocity_; }
  void set_velocity(Vec3 v);
  // Degrees per second about each world axis.
  Vec3 angular_velocity() const { return angular_velocity_; }
  void set_angular_velocity(Vec3 w);

  void add_force(Vec3 force, ForceMode mode = ForceMode::Force);
  // Torque in newton-metres (Force), N·m·s (Impulse), or degrees/s² and degrees/s for the modes
  // that ignore mass.
  void add_torque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // Moves the body to a world pose at the next step; a kinematic body sweeps there, so it pushes
  // what lies in its way and takes part in triggers on the way.
  void move_position(Vec3 position);
  void move_rotation(Quat rotation);

 private:
  friend class physics_detail::World;
  template <class, class>
  friend class Setting;
  // Tells the colliders of the object that carry or follow this body to look again.
  void settings_changed();

  Vec3 velocity_{0, 0, 0};
  Vec3 angular_velocity_{0, 0, 0};  // degrees per second
  bool velocity_dirty_ = false;
  Vec3 force_{0, 0, 0};
  Vec3 torque_{0, 0, 0};            // N·m
  Vec3 torque_impulse_{0, 0, 0};    // N·m·s
  Vec3 angular_velocity_change_{0, 0, 0};  // degrees per second
  bool has_move_position_ = false, has_move_rotation_ = false;
  Vec3 move_position_{0, 0, 0};
  Quat move_rotation_{1, 0, 0, 0};
};

}  // namespace recess
