// Props: scene objects drawn as the engine's primitive meshes, and the shared set pieces every
// scene's world is dressed with (trees, benches, lamps, fences, clouds, painted murals).
#pragma once

#include "engine/fx/mesh_renderer.h"
#include "engine/scene/scene.h"

#include <string>

namespace scenes {

// Creates `name` under parent (or at the top) at a local position, turn (Euler degrees) and
// scale, drawn as `mesh` in its own material of colour `c`.
recess::GameObject& make_prop(recess::Scene& s, const std::string& name, recess::Primitive mesh,
                              recess::Vec3 position, recess::Vec3 scale, recess::Color c,
                              recess::GameObject* parent = nullptr,
                              recess::Vec3 euler_degrees = {0, 0, 0});

// The same as scenery: it casts no shadow (distant dressing, flat paint, small details).
recess::GameObject& make_scenery(recess::Scene& s, const std::string& name, recess::Primitive mesh,
                                 recess::Vec3 position, recess::Vec3 scale, recess::Color c,
                                 recess::GameObject* parent = nullptr,
                                 recess::Vec3 euler_degrees = {0, 0, 0});

// Surface patterns painted on a prop's material in world space (see engine/fx/material.h).
enum class Pattern { None = 0, Grain = 1, Tiles = 2, Stripes = 3 };
// Paints `o`'s material with `pattern` in colour `c`, repeating every `metres`; returns `o`.
recess::GameObject& paint(recess::GameObject& o, Pattern pattern, recess::Color c, float metres);

namespace props {

// Each builds one object `name` standing at `at` (its feet on the ground), turned `yaw` degrees
// about the vertical, sized by `size` (1 = its natural size, given per piece), with its parts as
// children. `shadows` false leaves the whole piece out of the shadow map.
struct Place {
  recess::Vec3 at{0, 0, 0};
  float yaw = 0;
  float size = 1;
  bool shadows = true;
};

// A round-crowned tree, about 4 m tall; `hue` 0..2 picks one of three greens.
recess::GameObject& tree(recess::Scene& s, const std::string& name, const Place& p, int hue = 0);
// A bush of three balls, about 1 m tall.
recess::GameObject& bush(recess::Scene& s, const std::string& name, const Place& p, int hue = 0);
// A park bench, 1.6 m long, seat facing +Z.
recess::GameObject& bench(recess::Scene& s, const std::string& name, const Place& p, recess::Color slats);
// A street lamp, 3.2 m tall, its lantern glowing.
recess::GameObject& lamp(recess::Scene& s, const std::string& name, const Place& p);
// A picket fence along +X from `at`, `length` metres long.
recess::GameObject& fence(recess::Scene& s, const std::string& name, const Place& p, float length,
                          recess::Color paint);
// A flat cloud of three puffs, about 3 m wide, for painted skies and real ones.
recess::GameObject& cloud(recess::Scene& s, const std::string& name, const Place& p,
                          recess::GameObject* parent = nullptr);
// A mural over a wall face: painted sky with clouds, green hills and a sun, on a panel `width` x
// `height` metres whose painted side faces -Z, centred at `at` (its bottom edge at at.y).
recess::GameObject& mural(recess::Scene& s, const std::string& name, const Place& p, float width,
                          float height);
// Bunting: a line of small triangle-ish flags in party colours from `from` to `to`.
recess::GameObject& bunting(recess::Scene& s, const std::string& name, recess::Vec3 from, recess::Vec3 to);

}  // namespace props
}  // namespace scenes
