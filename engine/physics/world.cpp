// The Bullet-backed world: registering colliders, the layer matrix, and the step in order.
// Depends on Bullet (pkg-config `bullet`) and engine/scene.
// Limits: sleeping is off (a body never falls asleep), so events and determinism never depend
// on Bullet's island bookkeeping; a static collider moved by code is seen at the next step.
#include "engine/physics/world.h"

#include <algorithm>

namespace recess::physics_detail {

namespace {

Actor* actor_of_proxy(const btBroadphaseProxy* p) {
  return p ? actor_of(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
}

struct TreeCollect : btDbvt::ICollide {
  std::vector<Actor*>* out;
  void Process(const btDbvtNode* leaf) override { out->push_back(static_cast<Actor*>(leaf->data)); }
};

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const Actor* a = actor_of_proxy(p0);
  const Actor* b = actor_of_proxy(p1);
  if (!a || !b) return false;
  return world->should_pair(*a, *b);
}

World::World(Scene& scene)
    : scene_(scene),
      dispatcher_(&config_),
      world_(&dispatcher_, &broadphase_, &solver_, &config_) {
  world_.setGravity({0, -9.81f, 0});
  // Marbles on boxes are most of our contacts; the direct test is several times cheaper than
  // the general convex one Bullet picks by default.
  box_sphere_.m_swapped = true;
  dispatcher_.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphere_box_);
  dispatcher_.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &box_sphere_);
  // Walking movers leave their broadphase boxes every few steps; stretching the boxes along
  // their motion spares most of the re-insertions.
  broadphase_.setVelocityPrediction(4);
  // Static colliders are refreshed by hand when they move; Bullet need not redo all of them.
  world_.setForceUpdateAllAabbs(false);
  filter_.world = this;
  world_.getPairCache()->setOverlapFilterCallback(&filter_);
  layer_masks_.fill(0xffffffffu);
}

World::~World() {
  for (auto& a : actors_) {
    if (a->collider) a->collider->actor_ = nullptr;
    unbuild(*a);
  }
  actors_.clear();
}

Vec3 World::gravity() const { return to_vec(world_.getGravity()); }
void World::set_gravity(Vec3 g) {
  world_.setGravity(bt(g));
  for (auto& a : actors_)
    if (a->rigid && a->desc.kind == Kind::Dynamic && a->body && a->body->use_gravity)
      a->rigid->setGravity(bt(g));
}

void World::set_layers_collide(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  if (collide) {
    layer_masks_[a] |= 1u << b;
    layer_masks_[b] |= 1u << a;
  } else {
    layer_masks_[a] &= ~(1u << b);
    layer_masks_[b] &= ~(1u << a);
  }
}

bool World::layers_collide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return true;
  return (layer_masks_[a] >> b) & 1u;
}

bool World::should_pair(const Actor& a, const Actor& b) const {
  if (&a.collider->game_object() == &b.collider->game_object()) return false;
  if (!layers_collide(a.desc.layer, b.desc.layer)) return false;
  const Kind ka = a.desc.kind, kb = b.desc.kind;
  // Movers meet statics and triggers through their own sweeps; Bullet only lets dynamic
  // bodies bounce off them.
  if (ka == Kind::Mover || kb == Kind::Mover) {
    const Actor& other = ka == Kind::Mover ? b : a;
    return other.desc.kind == Kind::Dynamic && !other.desc.trigger;
  }
  if (!a.has_body() && !b.has_body()) return false;
  if (a.desc.trigger || b.desc.trigger) return true;
  return ka == Kind::Dynamic || kb == Kind::Dynamic;
}

std::vector<Actor*> World::actors_on(const GameObject& object) {
  std::vector<Actor*> out;
  for (const auto& comp : object.components())
    if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->actor_) out.push_back(c->actor_);
  std::sort(out.begin(), out.end(), [](const Actor* x, const Actor* y) { return x->id < y->id; });
  return out;
}

void World::add(Collider& c) {
  if (c.actor_) return;
  auto owned = std::make_unique<Actor>();
  Actor& a = *owned;
  a.collider = &c;
  a.ref = Ref<Collider>(&c);
  a.id = next_id_++;
  a.mover = dynamic_cast<CharacterMover*>(&c);
  if (a.mover) a.type = ShapeType::Mover;
  else if (dynamic_cast<BoxCollider*>(&c)) a.type = ShapeType::Box;
  else if (dynamic_cast<SphereCollider*>(&c)) a.type = ShapeType::Sphere;
  else if (dynamic_cast<CapsuleCollider*>(&c)) a.type = ShapeType::Capsule;
  else if (dynamic_cast<MeshCollider*>(&c)) a.type = ShapeType::Mesh;
  else return;  // a bare Collider has no shape
  c.actor_ = &a;
  actors_.push_back(std::move(owned));
  a.desc = describe(a);
  build(a);
  fresh_.emplace_back(&c);
  // Other colliders of the object may just have lost or gained the body.
  for (Actor* other : actors_on(c.game_object()))
    if (other != &a) rebuild_if_changed(*other);
}

void World::remove(Collider& c, bool tell_siblings) {
  Actor* a = c.actor_;
  if (!a) return;
  c.actor_ = nullptr;
  contacts_.drop(a->id);
  unbuild(*a);
  std::erase_if(actors_, [a](const std::unique_ptr<Actor>& p) { return p.get() == a; });
  // The body may pass to another collider of the object.
  if (tell_siblings)
    for (Actor* other : actors_on(c.game_object())) other->dirty = true;
}

void World::forget_inactive(GameObject& object) {
  std::vector<Collider*> gone;
  for (Actor* a : actors_on(object))
    if (!a->collider->is_active_and_enabled()) gone.push_back(a->collider);
  for (Collider* c : gone) remove(*c);
}

void World::step(float dt) {
  const int n = sync_in();
  contacts_.begin_step();
  const float sub = dt / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    drive_substep(sub, static_cast<float>(i + 1) / static_cast<float>(n));
    world_.stepSimulation(sub, 0, sub);
    record_touching();
  }
  rest_kinematic();
  sync_out();
  for (std::size_t i = 0; i < actors_.size(); ++i)
    if (actors_[i]->desc.kind == Kind::Mover) mover_triggers(*actors_[i]);
  deliver_events();
}

void World::candidates(Vec3 lo, Vec3 hi, std::vector<Actor*>& out) {
  out.clear();
  if (!solids_.m_root) return;
  TreeCollect collect;
  collect.out = &out;
  solids_.collideTV(solids_.m_root, btDbvtVolume::FromMM(bt(lo), bt(hi)), collect);
}

}  // namespace recess::physics_detail
