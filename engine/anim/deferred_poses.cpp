#include "engine/anim/deferred_poses.h"

#include "engine/anim/animator.h"

namespace recess {

void DeferredPoses::add(Animator& animator) { listed_.emplace_back(&animator); }

void DeferredPoses::settle() {
  // Writing a pose runs no game code, so the list cannot change while it is walked.
  for (const Ref<Animator>& r : listed_)
    if (Animator* a = r.get()) a->settle_listed();
  listed_.clear();
}

}  // namespace recess
