// PhysicsWorld: the scene's physics, a SceneSystem created on first use
// (`scene.system<PhysicsWorld>()`). Each 0.02 s fixed step it reads moved transforms into the
// world, steps Bullet (in substeps when thin or small bodies need them), writes dynamic bodies
// back, and then delivers trigger enter/leave and collision enter events in a fixed order:
// leaves before enters, each sorted by the colliders' creation order. A pair that touched in any
// substep of the step counts as touching in it, so how many substeps a step takes never decides
// whether a contact is seen. A handler may destroy or deactivate either object; what it removed
// receives nothing further.
// Also: ray casts with layer masks, and the pointer pick for press hooks.
// Depends on engine/scene; Bullet (pkg-config `bullet`) only inside engine/physics/*.cpp.
// Limits: the layer matrix applies to pairs that meet after it is set; events go to the
// components of the collider's own object only.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/scene.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace recess {

class Collider;

inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;
// "The default layers": every layer but the one ray casts ignore.
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
inline constexpr float kUnbounded = std::numeric_limits<float>::infinity();

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Ref<Collider> collider;
  Ref<GameObject> game_object;
};

namespace physics_detail {
class World;
}

class PhysicsWorld final : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  void fixed_step(float dt) override;
  void on_object_deactivated(GameObject& object) override;
  GameObject* pick(const Ray& ray) override;

  Vec3 gravity() const;
  void set_gravity(Vec3 g);
  // At least this many equal substeps per fixed step (1 by default; thin bodies get 4 anyway).
  // A scene of thin, fast bodies asks for more so that hard hits do not press them into the
  // ground; values below 1 count as 1.
  int min_substeps() const;
  void set_min_substeps(int n);
  // Whether colliders on layers a and b meet (contacts, triggers); all pairs do by default.
  void set_layers_collide(int a, int b, bool collide);
  bool layers_collide(int a, int b) const;

  // The first collider along the ray within max_distance on a layer in mask. Triggers count
  // unless hit_triggers is false.
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance = kUnbounded,
                                    std::uint32_t mask = kDefaultRaycastLayers,
                                    bool hit_triggers = true);
  // Every collider along the ray, nearest first.
  std::vector<RaycastHit> raycast_all(Vec3 origin, Vec3 direction,
                                      float max_distance = kUnbounded,
                                      std::uint32_t mask = kDefaultRaycastLayers,
                                      bool hit_triggers = true);

  physics_detail::World& impl() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::World> impl_;
};

namespace physics {
std::optional<RaycastHit> raycast(Scene& scene, Vec3 origin, Vec3 direction,
                                  float max_distance = kUnbounded,
                                  std::uint32_t mask = kDefaultRaycastLayers,
                                  bool hit_triggers = true);
std::vector<RaycastHit> raycast_all(Scene& scene, Vec3 origin, Vec3 direction,
                                    float max_distance = kUnbounded,
                                    std::uint32_t mask = kDefaultRaycastLayers,
                                    bool hit_triggers = true);
}  // namespace physics

}  // namespace recess
