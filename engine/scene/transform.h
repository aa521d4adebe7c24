// Transform: local position, rotation and scale under an optional parent. World values are
// computed through the parent chain on request. Setting a world value keeps the parent.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/handle.h"

#include <vector>

namespace recess {

class GameObject;

enum class Space { Self, World };

class Transform final : public Object {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& game_object() const { return *owner_; }

  Vec3 local_position() const { return local_position_; }
  Quat local_rotation() const { return local_rotation_; }
  Vec3 local_scale() const { return local_scale_; }
  Vec3 local_euler_angles() const { return euler_angles(local_rotation_); }
  void set_local_position(Vec3 p) { local_position_ = p; touch(); }
  void set_local_rotation(Quat q) { local_rotation_ = glm::normalize(q); touch(); }
  void set_local_euler_angles(Vec3 e) { set_local_rotation(euler(e)); }
  void set_local_scale(Vec3 s) { local_scale_ = s; touch(); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 euler_angles_world() const { return euler_angles(rotation()); }
  // The product of the scales down the chain (rotations ignored), as a lossy world scale.
  Vec3 lossy_scale() const;
  void set_position(Vec3 p);
  void set_rotation(Quat q);
  void set_euler_angles(Vec3 e) { set_rotation(euler(e)); }
  void set_position_and_rotation(Vec3 p, Quat q);

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  Mat4 local_matrix() const;
  Mat4 world_matrix() const;
  Vec3 transform_point(Vec3 local) const;
  Vec3 inverse_transform_point(Vec3 world) const;
  Vec3 transform_direction(Vec3 local) const { return rotation() * local; }

  void translate(Vec3 delta, Space space = Space::Self);
  // Turns by Euler angles about its own axes (Self) or the world axes (World).
  void rotate(Vec3 euler_degrees, Space space = Space::Self);
  void rotate_around(Vec3 point, Vec3 axis, float degrees);
  void look_at(Vec3 target, Vec3 up = kUp);

  Transform* parent() const;
  // Re-parents; with keep_world the world pose is kept, otherwise the local values are.
  void set_parent(Transform* parent, bool keep_world = true);
  int child_count() const { return static_cast<int>(children_.size()); }
  Transform* child(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int sibling_index() const;
  bool is_child_of(const Transform& other) const;

  // Bumped on every change of this transform's local values; the physics module compares it
  // with what it last saw to notice teleports and re-parenting.
  std::uint32_t revision() const { return revision_; }

 private:
  friend class GameObject;
  friend class Scene;
  void touch() { ++revision_; }
  void detach_from_parent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 local_position_{0, 0, 0};
  Quat local_rotation_{1, 0, 0, 0};
  Vec3 local_scale_{1, 1, 1};
  std::uint32_t revision_ = 0;
};

}  // namespace recess
