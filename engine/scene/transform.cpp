/*
 * Stores only local values and derives world values by walking up the parents on each call, so
 * moving a parent needs no update of its children. World setters convert to the parent's space and
 * go through the local setters, which bump the revision. Parent and child links are kept in step
 * by detach_from_parent and set_parent.
 */
#include "engine/scene/transform.h"

#include "engine/scene/game_object.h"

#include <algorithm>

namespace recess {

Mat4 Transform::local_matrix() const {
  Mat4 m = glm::translate(Mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_);
  return glm::scale(m, local_scale_);
}

Mat4 Transform::world_matrix() const {
  return parent_ ? parent_->world_matrix() * local_matrix() : local_matrix();
}

Vec3 Transform::position() const {
  if (!parent_) return local_position_;
  return Vec3(parent_->world_matrix() * Vec4(local_position_, 1.0f));
}

Quat Transform::rotation() const {
  // Normalized at each level, so rounding errors do not build up down a long chain.
  return parent_ ? glm::normalize(parent_->rotation() * local_rotation_) : local_rotation_;
}

Vec3 Transform::lossy_scale() const {
  return parent_ ? parent_->lossy_scale() * local_scale_ : local_scale_;
}

void Transform::set_position(Vec3 p) {
  if (!parent_) {
    set_local_position(p);
    return;
  }
  // Undoes the parent's whole matrix, which needs a non-zero scale on every axis up the chain.
  set_local_position(Vec3(glm::inverse(parent_->world_matrix()) * Vec4(p, 1.0f)));
}

void Transform::set_rotation(Quat q) {
  if (!parent_) {
    set_local_rotation(q);
    return;
  }
  // Solves parent * local = q for local.
  set_local_rotation(glm::inverse(parent_->rotation()) * q);
}

void Transform::set_position_and_rotation(Vec3 p, Quat q) {
  set_position(p);
  set_rotation(q);
}

Vec3 Transform::transform_point(Vec3 local) const {
  return Vec3(world_matrix() * Vec4(local, 1.0f));
}

Vec3 Transform::inverse_transform_point(Vec3 world) const {
  return Vec3(glm::inverse(world_matrix()) * Vec4(world, 1.0f));
}

void Transform::translate(Vec3 delta, Space space) {
  // Only the rotation is applied to a Self delta, so its length stays in world units whatever the
  // scale.
  if (space == Space::Self) delta = rotation() * delta;
  set_position(position() + delta);
}

void Transform::rotate(Vec3 e, Space space) {
  const Quat q = euler(e);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    set_local_rotation(local_rotation_ * q);
  } else {
    set_rotation(q * rotation());
  }
}

void Transform::rotate_around(Vec3 point, Vec3 axis, float degrees) {
  const Quat q = angle_axis(degrees, axis);
  // Turns the offset from the point: position (3, 0, 0) turned 180 degrees about the y axis
  // through (1, 0, 0) has offset 2, which becomes -2, giving (-1, 0, 0).
  set_position(point + q * (position() - point));
  set_rotation(q * rotation());
}

void Transform::look_at(Vec3 target, Vec3 up) {
  const Vec3 d = target - position();
  if (glm::length(d) > 1e-6f) set_rotation(look_rotation(d, up));
}

Transform* Transform::parent() const { return parent_; }

Transform* Transform::child(int index) const {
  if (index < 0 || index >= child_count()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

int Transform::sibling_index() const {
  if (!parent_) return 0;
  const auto& c = parent_->children_;
  return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

bool Transform::is_child_of(const Transform& other) const {
  // Starts at this transform, so it counts as its own child; set_parent relies on that to refuse
  // parenting to itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

void Transform::detach_from_parent() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
}

void Transform::set_parent(Transform* parent, bool keep_world) {
  if (parent == parent_) return;
  if (parent && parent->is_child_of(*this)) return;  // would make a cycle
  // Read before detaching, as these values are computed through the old parent.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossy_scale();
  detach_from_parent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keep_world) {
    set_position(wp);
    set_rotation(wr);
    const Vec3 ps = parent_ ? parent_->lossy_scale() : Vec3{1, 1, 1};
    // World scale 2 under a parent scale of 4 gives local 0.5. An axis where the parent's scale is
    // zero takes the world scale instead of dividing by it.
    set_local_scale(Vec3{ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                         ps.z != 0 ? ws.z / ps.z : ws.z});
  }
  // Without keep_world no local value has changed, so the revision must be bumped here for the
  // re-parenting to be noticed.
  touch();
  owner_->on_hierarchy_changed();
}

}  // namespace recess
