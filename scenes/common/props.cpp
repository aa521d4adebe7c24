/*
 * Builds outdoor props out of primitive meshes. A piece starts as an empty root that carries its
 * placement, and its parts are children laid out in the root's own units, so moving, turning or
 * scaling the root carries them all. make_prop creates a part and make_scenery does the same
 * without shadows; bit picks between them from the Place's shadows flag. Clouds, murals and
 * bunting call make_scenery directly and so cast none.
 */
#include "scenes/common/props.h"

#include "engine/scene/game_object.h"

#include <cmath>

namespace scenes {

using namespace recess;

GameObject& make_prop(Scene& s, const std::string& name, Primitive mesh, Vec3 position, Vec3 scale,
                      Color c, GameObject* parent, Vec3 euler_degrees) {
  GameObject& o = s.create(name, parent);
  o.transform().set_local_position(position);
  if (euler_degrees != Vec3{0, 0, 0}) o.transform().set_local_euler_angles(euler_degrees);
  o.transform().set_local_scale(scale);
  auto& r = o.add_component<MeshRenderer>();
  r.mesh = mesh;
  r.material = make_material(c);
  return o;
}

GameObject& make_scenery(Scene& s, const std::string& name, Primitive mesh, Vec3 position, Vec3 scale,
                         Color c, GameObject* parent, Vec3 euler_degrees) {
  GameObject& o = make_prop(s, name, mesh, position, scale, c, parent, euler_degrees);
  o.get_component<MeshRenderer>()->cast_shadows = false;
  return o;
}

// Changes the pattern through own_material() and returns the same object, so calls can be chained;
// an object without a MeshRenderer comes back untouched.
GameObject& paint(GameObject& o, Pattern pattern, Color c, float metres) {
  if (auto* r = o.get_component<MeshRenderer>()) {
    Material& m = r->own_material();
    m.set_float("_Pattern", static_cast<float>(pattern));
    m.set_color("_PatternColor", c);
    m.set_float("_PatternScale", metres);
  }
  return o;
}

namespace props {

namespace {

constexpr Color kGreens[] = {{0.36f, 0.68f, 0.3f, 1}, {0.24f, 0.58f, 0.32f, 1}, {0.5f, 0.74f, 0.28f, 1}};
constexpr Color kBark{0.5f, 0.33f, 0.2f, 1};

// The scale is uniform, so a part's offsets and sizes grow together: at size 2, a part placed at
// height 1.1 sits 2.2 above the root.
GameObject& root(Scene& s, const std::string& name, const Place& p, GameObject* parent = nullptr) {
  GameObject& o = s.create(name, parent);
  o.transform().set_local_position(p.at);
  if (p.yaw != 0) o.transform().set_local_euler_angles({0, p.yaw, 0});
  o.transform().set_local_scale({p.size, p.size, p.size});
  return o;
}

// A piece's part: shadows as the piece asks.
GameObject& bit(Scene& s, const Place& p, GameObject& parent, const std::string& name, Primitive mesh,
                Vec3 at, Vec3 size, Color c, Vec3 turn = {0, 0, 0}) {
  return p.shadows ? make_prop(s, name, mesh, at, size, c, &parent, turn)
                   : make_scenery(s, name, mesh, at, size, c, &parent, turn);
}

// The cast keeps the index in range for negative hues, where a signed remainder could be negative:
// -1 becomes 4294967295, which gives index 0. Callers may therefore pass hue + 1 or hue + 2
// freely.
Color hue_of(int hue) { return kGreens[static_cast<unsigned>(hue) % 3]; }

}  // namespace

GameObject& tree(Scene& s, const std::string& name, const Place& p, int hue) {
  GameObject& t = root(s, name, p);
  const Color leaf = hue_of(hue);
  // Red is raised more than green and blue stays, so the lit leaves turn yellower as well as
  // brighter: {0.36, 0.68, 0.3} becomes about {0.43, 0.78, 0.3}. The clamp holds both at 1.
  const Color light{std::min(1.0f, leaf.r * 1.2f), std::min(1.0f, leaf.g * 1.15f), leaf.b, 1};
  bit(s, p, t, "Trunk", Primitive::Cylinder, {0, 1.1f, 0}, {0.36f, 1.1f, 0.36f}, kBark);
  bit(s, p, t, "Crown", Primitive::Sphere, {0, 2.9f, 0}, {2.4f, 2.2f, 2.4f}, leaf);
  bit(s, p, t, "CrownTop", Primitive::Sphere, {0.25f, 3.7f, -0.1f}, {1.5f, 1.3f, 1.5f}, light);
  bit(s, p, t, "CrownSide", Primitive::Sphere, {-0.9f, 2.6f, 0.3f}, {1.3f, 1.2f, 1.3f}, light);
  return t;
}

GameObject& bush(Scene& s, const std::string& name, const Place& p, int hue) {
  GameObject& b = root(s, name, p);
  const Color leaf = hue_of(hue);
  bit(s, p, b, "Ball", Primitive::Sphere, {0, 0.45f, 0}, {1.1f, 0.9f, 1.0f}, leaf);
  bit(s, p, b, "Ball", Primitive::Sphere, {0.55f, 0.32f, 0.1f}, {0.7f, 0.64f, 0.7f}, hue_of(hue + 2));
  bit(s, p, b, "Ball", Primitive::Sphere, {-0.5f, 0.3f, -0.05f}, {0.66f, 0.6f, 0.66f}, hue_of(hue + 1));
  return b;
}

GameObject& bench(Scene& s, const std::string& name, const Place& p, Color slats) {
  GameObject& b = root(s, name, p);
  const Color iron{0.2f, 0.22f, 0.26f, 1};
  // Slats sit at z -0.15, 0 and 0.15; being 0.12 deep, they leave gaps of 0.03.
  for (int i = 0; i < 3; ++i)
    bit(s, p, b, "Slat", Primitive::Cube, {0, 0.45f, -0.15f + 0.15f * static_cast<float>(i)}, {1.6f, 0.05f, 0.12f}, slats);
  for (int i = 0; i < 2; ++i)
    bit(s, p, b, "BackSlat", Primitive::Cube, {0, 0.65f + 0.16f * static_cast<float>(i), -0.26f},
        {1.6f, 0.1f, 0.04f}, slats, {-10, 0, 0});
  for (float x : {-0.7f, 0.7f}) {
    bit(s, p, b, "Leg", Primitive::Cube, {x, 0.22f, 0}, {0.06f, 0.44f, 0.42f}, iron);
    // Shares the back slats' z and their -10 degree lean; change them together or the slats part
    // from their supports.
    bit(s, p, b, "Back", Primitive::Cube, {x, 0.62f, -0.26f}, {0.06f, 0.4f, 0.05f}, iron, {-10, 0, 0});
  }
  return b;
}

GameObject& lamp(Scene& s, const std::string& name, const Place& p) {
  GameObject& l = root(s, name, p);
  const Color iron{0.18f, 0.22f, 0.3f, 1};
  bit(s, p, l, "Foot", Primitive::Cylinder, {0, 0.1f, 0}, {0.3f, 0.1f, 0.3f}, iron);
  bit(s, p, l, "Post", Primitive::Cylinder, {0, 1.6f, 0}, {0.1f, 1.5f, 0.1f}, iron);
  // The lantern skips bit, so it casts no shadow even when the piece does, and its first material
  // is replaced with an unlit one to keep its colour whatever the lighting.
  make_scenery(s, "Lantern", Primitive::Sphere, {0, 3.2f, 0}, {0.42f, 0.5f, 0.42f}, {1, 0.93f, 0.6f, 1}, &l)
      .get_component<MeshRenderer>()
      ->material = make_material({1, 0.93f, 0.62f, 1}, "Unlit");
  bit(s, p, l, "Hat", Primitive::Cylinder, {0, 3.47f, 0}, {0.5f, 0.05f, 0.5f}, iron);
  return l;
}

GameObject& fence(Scene& s, const std::string& name, const Place& p, float length, Color paint) {
  GameObject& f = root(s, name, p);
  // Counts the gaps, not the pickets, hence the inclusive loop below. A length of 3 gives 6 gaps
  // and 7 pickets; 0.6 would give 1 gap but is raised to 2, which also keeps the division from
  // meeting zero.
  const int pickets = std::max(2, static_cast<int>(length / 0.5f));
  for (int i = 0; i <= pickets; ++i) {
    const float x = length * static_cast<float>(i) / static_cast<float>(pickets);
    bit(s, p, f, "Picket", Primitive::Cube, {x, 0.45f, 0}, {0.14f, 0.9f, 0.05f}, paint);
    // A square turned 45 degrees makes the point: its diagonal, about 0.14, matches the picket's
    // width.
    bit(s, p, f, "Tip", Primitive::Cube, {x, 0.9f, 0}, {0.1f, 0.1f, 0.05f}, paint, {0, 0, 45});
  }
  // Pickets run from the root towards +x rather than around it, so the rails are centred at half
  // the length.
  for (float y : {0.28f, 0.68f})
    bit(s, p, f, "Rail", Primitive::Cube, {length / 2, y, -0.04f}, {length, 0.08f, 0.04f}, paint);
  return f;
}

GameObject& cloud(Scene& s, const std::string& name, const Place& p, GameObject* parent) {
  GameObject& c = root(s, name, p, parent);
  const Color white{1, 1, 1, 1}, shade{0.9f, 0.94f, 1, 1};
  make_scenery(s, "Puff", Primitive::Sphere, {0, 0.2f, 0}, {1.5f, 1.1f, 0.5f}, white, &c);
  make_scenery(s, "Puff", Primitive::Sphere, {-0.9f, 0, 0.05f}, {1.2f, 0.8f, 0.45f}, shade, &c);
  make_scenery(s, "Puff", Primitive::Sphere, {0.95f, -0.05f, 0.05f}, {1.1f, 0.7f, 0.45f}, shade, &c);
  return c;
}

GameObject& mural(Scene& s, const std::string& name, const Place& p, float width, float height) {
  GameObject& m = root(s, name, p);
  // The paint lies a few centimetres proud of the wall, each layer a little nearer the viewer.
  make_scenery(s, "Sky", Primitive::Cube, {0, height / 2, 0}, {width, height, 0.02f}, {0.55f, 0.8f, 0.98f, 1}, &m);
  // Turned 90 degrees about x, the disc shows its flat face; its y scale becomes the thickness and
  // its z scale the height on the wall.
  make_scenery(s, "Sun", Primitive::Cylinder, {width * 0.3f, height * 0.72f, -0.03f},
               {height * 0.22f, 0.01f, height * 0.22f}, {1, 0.86f, 0.3f, 1}, &m, {90, 0, 0});
  for (int i = 0; i < 3; ++i) {
    const float x = width * (-0.35f + 0.25f * static_cast<float>(i));
    // The middle cloud is higher and larger than its neighbours: on a mural 3 high the heights are
    // 1.86, 2.16, 1.86 and the sizes 0.36, 0.432, 0.36.
    cloud(s, "Cloud", {{x, height * (0.62f + 0.1f * static_cast<float>(i % 2)), -0.05f}, 0,
                       height * 0.12f * (1 + 0.2f * static_cast<float>(i % 2)), false}, &m);
  }
  const Color hills[] = {{0.45f, 0.75f, 0.38f, 1}, {0.33f, 0.65f, 0.35f, 1}, {0.55f, 0.8f, 0.4f, 1}};
  for (int i = 0; i < 4; ++i) {
    const float x = width * (-0.42f + 0.28f * static_cast<float>(i));
    const float r = width * (0.22f + 0.05f * static_cast<float>(i % 2));
    // Neighbouring hills overlap, so each gets its own depth, from -0.08 to -0.11, to avoid
    // flicker between coplanar faces. The cap on the z scale stops a wide, low mural from growing
    // hills taller than its sky.
    make_scenery(s, "Hill", Primitive::Cylinder, {x, 0, -0.08f - 0.01f * static_cast<float>(i)},
                 {r, 0.01f, std::min(r * 0.6f, height * 0.9f)}, hills[i % 3], &m, {90, 0, 0});
  }
  return m;
}

GameObject& bunting(Scene& s, const std::string& name, Vec3 from, Vec3 to) {
  // The root gets no placement of its own, so from and to serve directly as the children's local
  // positions.
  GameObject& b = s.create(name);
  const Color flags[] = {{0.95f, 0.3f, 0.4f, 1}, {1, 0.8f, 0.2f, 1}, {0.3f, 0.7f, 0.95f, 1}, {0.45f, 0.85f, 0.45f, 1}};
  const Vec3 d = to - from;
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  const int n = std::max(2, static_cast<int>(length / 0.8f));
  // The heading less 90 degrees lays a flag's width along the line: a line towards +x has heading
  // 90 and yaw 0.
  const float yaw = std::atan2(d.x, d.z) * 57.29578f - 90;
  for (int i = 0; i < n; ++i) {
    // The half step centres each flag in its share of the line, so none sits on an end: with 6
    // flags the first is at 1/12.
    const float k = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    const float sag = 0.5f * std::sin(3.14159f * k);
    const Vec3 at = from + d * k - Vec3{0, sag, 0};
    make_scenery(s, "Flag", Primitive::Cube, at, {0.3f, 0.3f, 0.02f}, flags[i % 4], &b, {0, yaw, 45});
  }
  // The cord the flags hang from, in short straight pieces along the sag, so that they do not
  // float.
  constexpr int kPieces = 12;
  // Follows the same sag as the flags, so the two formulas must change together. The lift of 0.21
  // is half the diagonal of a 0.3 flag standing on its corner, which puts the cord at the flags'
  // top corners.
  auto cord_at = [&](int i) {
    const float k = static_cast<float>(i) / kPieces;
    return from + d * k - Vec3{0, 0.5f * std::sin(3.14159f * k), 0} + Vec3{0, 0.21f, 0};
  };
  for (int i = 0; i < kPieces; ++i) {
    const Vec3 a = cord_at(i), c = cord_at(i + 1);
    const Vec3 m = (a + c) * 0.5f, e = c - a;
    const float len = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
    // A positive turn about x tips +z downwards, hence the negated y: a piece falling as far as it
    // runs gets pitch 45.
    const float pitch = std::atan2(-e.y, std::sqrt(e.x * e.x + e.z * e.z)) * 57.29578f;
    // The extra 0.02 makes neighbouring pieces overlap, closing the cracks where the cord bends.
    // Adding 90 undoes the flags' offset, because a piece's length lies along z.
    make_scenery(s, "Cord", Primitive::Cube, m, {0.03f, 0.03f, len + 0.02f}, {0.25f, 0.22f, 0.2f, 1}, &b,
                 {pitch, yaw + 90, 0});
  }
  return b;
}

}  // namespace props
}  // namespace scenes
