// CharacterMover: a capsule that code moves by displacements. It slides along solid static and
// kinematic colliders, is not pushed by anything, takes part in triggers, and dynamic bodies
// bounce off it. Movers do not block each other.
// Depends on engine/scene and the physics world (created on first use).
// Limits: the capsule stays upright whatever the object's rotation, and its radius and height are
// in world metres (the object's scale does not change them); against mesh colliders it sees the
// primitive's analytic shape (cylinders, discs, cards and planes as their boxes); it does not step
// up ledges; dynamic triggers do not see it.
#pragma once

#include "engine/physics/collider.h"

#include <cstdint>

namespace recess {

enum class MoverHit : std::uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };
inline MoverHit operator|(MoverHit a, MoverHit b) {
  return static_cast<MoverHit>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
inline bool any(MoverHit flags, MoverHit bit) {
  return (static_cast<std::uint32_t>(flags) & static_cast<std::uint32_t>(bit)) != 0;
}

class CharacterMover : public Collider {
 public:
  Field<float> radius{this, 0.5f};
  Field<float> height{this, 2.0f};  // end to end, caps included
  float skin_width = 0.01f;   // gap kept to solids, so the next move starts free
  float slope_limit = 45.0f;  // degrees; steeper contacts count as sides

  // Sweeps the capsule by `displacement` (world metres), sliding along what it meets, and moves
  // the object there. Returns where it touched during this move.
  MoverHit move(Vec3 displacement);
  bool is_grounded() const { return any(last_flags_, MoverHit::Below); }
  MoverHit collision_flags() const { return last_flags_; }

 private:
  MoverHit last_flags_ = MoverHit::None;
};

}  // namespace recess
