// Internal to engine/physics: the pairs of colliders touching in a step, and the enter and leave
// events that follow from comparing them with the last step's. A pair counts as touching in a
// step when it touched in any of the step's substeps, so a fast body that meets something and
// leaves it again between two frames is still seen, whatever the substep count: first contact
// is first contact. Events come out after the step in a fixed order (trigger leaves, then
// enters, each sorted by the colliders' creation order), never from inside the solver.
// Depends on engine/scene (Ref) and the collider types; no Bullet, so it is tested with fake
// pairs.
#pragma once

#include "engine/physics/collider.h"

#include <compare>
#include <cstdint>
#include <vector>

namespace recess::physics_detail {

struct PairKey {
  std::uint64_t a = 0, b = 0;  // actor ids in creation order, a < b
  bool trigger = false;
  friend auto operator<=>(const PairKey&, const PairKey&) = default;
};

// One contact point as the substep of first contact saw it.
struct ContactSample {
  Vec3 on_a{0, 0, 0}, on_b{0, 0, 0};  // the point on each collider's surface
  Vec3 normal{0, 0, 0};               // from b towards a
  float separation = 0;
};

// A pair as it was in the substep it first touched in: what collision enter reports.
struct FirstContact {
  std::vector<ContactSample> contacts;
  Vec3 relative_velocity{0, 0, 0};  // a's velocity minus b's, before that substep's contacts
};

struct PairEvent {
  bool enter = false;
  bool trigger = false;
  Ref<Collider> a, b;
  FirstContact first;  // collision enters only
};

class ContactPairs {
 public:
  // Opens a step: nothing touches in it yet.
  void begin_step();
  // The pair touches in the current substep. Returns where to store its first contact when it
  // did not touch in the last step and this is its first touch in this one; else nullptr.
  FirstContact* touch(const PairKey& key, const Ref<Collider>& ca, const Ref<Collider>& cb);
  // Closes the step: the pairs that touched in it become the ones the next step compares with.
  std::vector<PairEvent> end_step();
  // A collider left the world: its overlaps end without leave events.
  void drop(std::uint64_t id);
  bool touching(const PairKey& key) const;

 private:
  struct Entry {
    PairKey key;
    Ref<Collider> ca, cb;
    FirstContact first;
    std::uint64_t seen = 0;  // the last step it touched in
  };
  static std::vector<Entry>::iterator find(std::vector<Entry>& in, const PairKey& key);

  std::vector<Entry> last_;   // touching in the last closed step, sorted by key
  std::vector<Entry> fresh_;  // new in this step, sorted by key
  std::vector<Entry> merged_;
  std::uint64_t step_ = 0;
};

}  // namespace recess::physics_detail
