// Contacts: the pairs touching after each substep go into the step's pair record (engine/physics/
// contact_pairs.h); movers' trigger overlaps are tested once per step against the solids tree;
// then the record's events are delivered, each handler free to destroy either object.
// Depends on the world (engine/physics/world.h).
#include "engine/physics/world.h"

#include <algorithm>
#include <utility>

namespace recess::physics_detail {

namespace {

// Contact points closer than this count as touching; Bullet keeps points a little apart too.
constexpr float kTouching = 1e-3f;

}  // namespace

void World::record_touching() {
  const int n = dispatcher_.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    bool touching = false;
    // A contact the solver pushed on counts too: Bullet's speculative contacts stop a falling
    // body a substep before the shapes meet, and its impact speed is only known in that one.
    for (int k = 0; k < m->getNumContacts() && !touching; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      touching = pt.getDistance() < kTouching || pt.getAppliedImpulse() > 0;
    }
    if (!touching) continue;
    Actor* a = actor_of(m->getBody0());
    Actor* b = actor_of(m->getBody1());
    if (!a || !b || a == b) continue;
    const bool a_is_0 = a->id < b->id;
    if (!a_is_0) std::swap(a, b);
    const PairKey key{a->id, b->id, a->desc.trigger || b->desc.trigger};
    FirstContact* first = contacts_.touch(key, a->ref, b->ref);
    if (!first || key.trigger) continue;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      // Bullet's normal points from body 1 towards body 0.
      const Vec3 normal = to_vec(pt.m_normalWorldOnB);
      const Vec3 on0 = to_vec(pt.getPositionWorldOnA()), on1 = to_vec(pt.getPositionWorldOnB());
      first->contacts.push_back({a_is_0 ? on0 : on1, a_is_0 ? on1 : on0,
                                 a_is_0 ? normal : -normal, pt.getDistance()});
    }
    auto velocity = [](const Actor* x) { return x->rigid ? x->pre_velocity : Vec3(0); };
    first->relative_velocity = velocity(a) - velocity(b);
  }
}

void World::mover_triggers(Actor& m) {
  const CharacterMover& mv = *m.mover;
  const Vec3 c = m.pos + mv.center.get();
  const float r = mv.radius;
  const float hs = std::max(0.0f, 0.5f * mv.height - r);
  const Vec3 ext{r, hs + r, r};
  const Vec3 lo = c - ext, hi = c + ext;
  // The last sweep's candidates serve when their box holds this one and the tree has not
  // changed since: every leaf this box meets is among them.
  const bool kept = m.near_valid && m.near_revision == tree_revision_ &&
                    glm::all(glm::lessThanEqual(m.near_lo, lo)) &&
                    glm::all(glm::lessThanEqual(hi, m.near_hi));
  if (!kept) candidates(lo, hi, scratch_);
  const Vec3 sa{c.x, c.y - hs, c.z}, sb{c.x, c.y + hs, c.z};
  for (Actor* t : kept ? m.near : scratch_) {
    if (!t->desc.trigger || &t->collider->game_object() == &mv.game_object()) continue;
    if (!layers_collide(t->desc.layer, m.desc.layer)) continue;
    if (capsule_gap(t->solid, sa, sb, mv.radius).d > 0) continue;
    if (t->id < m.id) contacts_.touch({t->id, m.id, true}, t->ref, m.ref);
    else contacts_.touch({m.id, t->id, true}, m.ref, t->ref);
  }
}

void World::deliver_events() {
  std::vector<PairEvent> events = contacts_.end_step();
  // What each side hears is fixed before any handler runs and changes the world.
  std::vector<std::pair<Collision, Collision>> hits(events.size());
  for (std::size_t i = 0; i < events.size(); ++i)
    if (events[i].enter && !events[i].trigger)
      hits[i] = {make_collision(events[i], true), make_collision(events[i], false)};
  for (std::size_t i = 0; i < events.size(); ++i) {
    deliver(events[i], events[i].a, events[i].b, hits[i].first);
    deliver(events[i], events[i].b, events[i].a, hits[i].second);
  }
}

Collision World::make_collision(const PairEvent& e, bool for_a) const {
  Collision c;
  Collider* self = (for_a ? e.a : e.b).get();
  Collider* other = (for_a ? e.b : e.a).get();
  if (!self || !other) return c;
  c.collider = Ref<Collider>(other);
  c.game_object = Ref<GameObject>(&other->game_object());
  c.rigidbody = Ref<Rigidbody>(other->attached_rigidbody());
  // Points on the other collider, normals towards the receiving one.
  for (const ContactSample& s : e.first.contacts)
    c.contacts.push_back({for_a ? s.on_b : s.on_a, for_a ? s.normal : -s.normal, s.separation});
  c.relative_velocity = for_a ? e.first.relative_velocity : -e.first.relative_velocity;
  return c;
}

void World::deliver(const PairEvent& e, const Ref<Collider>& receiver, const Ref<Collider>& other,
                    const Collision& c) {
  auto live = [&] {
    Collider* r = receiver.get();
    Collider* o = other.get();
    return r && o && r->actor_ && o->actor_ && r->is_active_and_enabled() &&
           o->is_active_and_enabled();
  };
  if (!live()) return;
  std::vector<Ref<Component>> targets;
  for (auto& comp : receiver->game_object().components()) targets.emplace_back(comp.get());
  for (const Ref<Component>& t : targets) {
    if (!live()) return;
    Component* comp = t.get();
    if (!comp || !comp->is_active_and_enabled()) continue;
    if (!e.trigger) {
      guarded(*comp, "on_collision_enter", [&] { comp->on_collision_enter(c); });
    } else if (e.enter) {
      guarded(*comp, "on_trigger_enter", [&] { comp->on_trigger_enter(*other.get()); });
    } else {
      guarded(*comp, "on_trigger_exit", [&] { comp->on_trigger_exit(*other.get()); });
    }
  }
}

}  // namespace recess::physics_detail
