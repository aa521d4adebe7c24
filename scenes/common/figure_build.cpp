// The figure's body, outfit and hair: rounded primitives scaled and placed in the 1.8 m build.
#include "engine/scene/game_object.h"
#include "scenes/common/figure.h"
#include "scenes/common/figure_parts.h"

#include <memory>

namespace scenes::figure {

using recess::Color;
using recess::GameObject;
using recess::MaterialPtr;
using recess::Primitive;
using recess::Vec3;

namespace {

constexpr Color kWhite{0.97f, 0.97f, 0.95f, 1};
constexpr Color kBlack{0.09f, 0.09f, 0.11f, 1};

// The colours a body is drawn in; the big parts' materials take the outline when asked.
struct Materials {
  MaterialPtr shirt, sleeves, torso, skin, hands, trousers, hair, shoes, trim;
};

MaterialPtr big(Color c, const Style& style) {
  auto m = recess::make_material(c, style.outline ? "Outlined" : "Standard");
  if (style.outline) m->set_color("_OutlineColor", style.outline_color);
  return m;
}

Materials materials_for(const Style& style) {
  Materials m;
  m.shirt = big(style.shirt, style);
  m.sleeves = recess::make_material(style.shirt);
  m.trousers = recess::make_material(style.trousers);
  m.hair = big(style.hair_color, style);
  Color shoes = kWhite, trim = kWhite, hands = style.skin, head = style.skin;
  switch (style.outfit) {
    case Outfit::Tracksuit:
      break;
    case Outfit::Overalls:
      shoes = hands = trim = kBlack;
      head = style.shirt;  // the hood
      break;
    case Outfit::Suit:
      shoes = kBlack;
      trim = {0.72f, 0.1f, 0.16f, 1};  // the tie
      break;
    case Outfit::Dress:
      shoes = {0.45f, 0.16f, 0.12f, 1};
      break;
  }
  m.skin = big(head, style);
  m.hands = recess::make_material(hands);
  m.shoes = recess::make_material(shoes);
  m.trim = recess::make_material(trim);
  // The dress covers the torso; the blouse shows on the arms.
  m.torso = style.outfit == Outfit::Dress ? big(style.trousers, style) : m.shirt;
  if (style.outfit == Outfit::Dress) m.trousers = recess::make_material(kWhite);  // socks
  return m;
}

// What hair or a cap adds over the head, which is itself drawn in the hair's (or cap's) colour
// with the face's skin laid over its front: a crowd seen from behind then costs one round mesh a
// head. None of these cast a shadow; the head's already has their shape.
void hair(recess::Scene& s, GameObject& head, const Style& style, const Materials& m) {
  const auto plain = recess::make_material(style.hair_color);
  switch (style.hair) {
    case Hair::None:
    case Hair::Short:
      break;
    case Hair::Cap:
      part(s, "Brim", head, Primitive::Cylinder, {0, 0.3f, 0.36f}, {0.7f, 0.03f, 0.5f}, plain, {-14, 0, 0}, false);
      part(s, "Button", head, Primitive::Sphere, {0, 0.5f, 0}, {0.12f, 0.08f, 0.12f}, plain, {}, false);
      break;
    case Hair::Pigtails:
      for (int side : {-1, 1}) {
        const float x = static_cast<float>(side);
        part(s, side < 0 ? "PigtailL" : "PigtailR", head, Primitive::Sphere, {0.56f * x, -0.1f, -0.08f},
             {0.3f, 0.46f, 0.3f}, plain, {0, 0, -18 * x}, false);
        part(s, "Bow", head, Primitive::Sphere, {0.45f * x, 0.16f, -0.08f}, {0.16f, 0.12f, 0.12f}, m.trim, {},
             false);
      }
      break;
  }
}

// Ears, the nape and a crown tuft: what tells the back of a head from a ball (Style::back_detail).
void back_of_head(recess::Scene& s, GameObject& head, const Style& style, const Materials& m) {
  const Color c = style.hair_color;
  const auto tuft = recess::make_material({c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, 1});
  for (int side : {-1, 1})
    part(s, side < 0 ? "EarL" : "EarR", head, Primitive::Sphere, {0.49f * static_cast<float>(side), -0.06f, 0.02f},
         {0.13f, 0.24f, 0.17f}, m.hands, {}, false);
  part(s, "Nape", head, Primitive::Sphere, {0, -0.33f, -0.3f}, {0.4f, 0.2f, 0.2f}, m.hands, {}, false);
  part(s, "Tuft", head, Primitive::Sphere, {0.07f, 0.42f, -0.2f}, {0.24f, 0.14f, 0.22f}, tuft, {-20, 0, 25}, false);
}

// The guards' mask: black over the front of the hood, its shape drawn in white bars.
void mask(recess::Scene& s, GameObject& head, const Style& style, const Materials& m) {
  part(s, "Mask", head, Primitive::Sphere, {0, -0.02f, 0.2f}, {0.86f, 0.88f, 0.7f}, m.hands, {}, false);
  GameObject& shape = s.create("MaskShape", &head);
  shape.transform().set_local_position({0, 0.0f, 0.56f});
  const auto white = recess::make_material(kWhite, "Unlit");
  auto bar = [&](Vec3 at, float length, float turn) {
    part(s, "Stroke", shape, Primitive::Cube, at, {length, 0.045f, 0.02f}, white, {0, 0, turn}, false);
  };
  switch (style.mask) {
    case MaskShape::Circle:
      part(s, "Ring", shape, Primitive::Cylinder, {0, 0, 0}, {0.3f, 0.01f, 0.3f}, white, {90, 0, 0}, false);
      part(s, "RingHole", shape, Primitive::Cylinder, {0, 0, 0.012f}, {0.21f, 0.01f, 0.21f}, m.hands,
           {90, 0, 0}, false);
      break;
    case MaskShape::Triangle:
      bar({0, -0.1f, 0}, 0.34f, 0);
      bar({-0.085f, 0.045f, 0}, 0.34f, 60);
      bar({0.085f, 0.045f, 0}, 0.34f, -60);
      break;
    case MaskShape::Square:
      bar({0, -0.12f, 0}, 0.28f, 0);
      bar({0, 0.12f, 0}, 0.28f, 0);
      bar({-0.12f, 0, 0}, 0.28f, 90);
      bar({0.12f, 0, 0}, 0.28f, 90);
      break;
  }
}

// What an outfit adds over the body, under the hips after the legs.
void extras(recess::Scene& s, GameObject& hips, const Style& style, const Materials& m, Figure& f) {
  switch (style.outfit) {
    case Outfit::Tracksuit: {
      part(s, "Zip", hips, Primitive::Cube, {0, 0.33f, 0.205f}, {0.03f, 0.46f, 0.02f}, m.trim, {}, false);
      if (style.back_number) {
        GameObject& back = s.create("BackNumber", &hips);
        back.transform().set_local_position({0, 0.36f, -0.225f});
        f.back_number = &back.add_component<recess::WorldText>();
        f.back_number->size = 0.2f;
        f.back_number->billboard = false;  // printed on the jacket, read from behind
        f.back_number->color = kWhite;
      }
      break;
    }
    case Outfit::Overalls:
      part(s, "Belt", hips, Primitive::Cylinder, {0, 0.1f, 0}, {0.54f, 0.035f, 0.44f}, m.hands, {}, false);
      part(s, "Zip", hips, Primitive::Cube, {0, 0.36f, 0.205f}, {0.03f, 0.42f, 0.02f}, m.hands, {}, false);
      break;
    case Outfit::Suit:
      part(s, "ShirtFront", hips, Primitive::Cube, {0, 0.5f, 0.188f}, {0.2f, 0.2f, 0.04f},
           recess::make_material(kWhite), {0, 0, 45}, false);
      part(s, "Tie", hips, Primitive::Cube, {0, 0.37f, 0.212f}, {0.06f, 0.24f, 0.03f}, m.trim, {}, false);
      break;
    case Outfit::Dress:
      f.renderers.push_back(&part(s, "Skirt", hips, Primitive::Sphere, {0, 0.05f, 0},
                                  {0.74f, 0.5f, 0.64f}, m.torso));
      part(s, "Collar", hips, Primitive::Cylinder, {0, 0.6f, 0.02f}, {0.36f, 0.04f, 0.32f}, m.trim, {}, false);
      break;
  }
}

}  // namespace

recess::MeshRenderer& part(recess::Scene& s, const std::string& name, GameObject& parent, Primitive mesh,
                           Vec3 at, Vec3 size, const MaterialPtr& m, Vec3 turn, bool casts_shadow) {
  GameObject& o = s.create(name, &parent);
  o.transform().set_local_position(at);
  if (turn != Vec3{0, 0, 0}) o.transform().set_local_euler_angles(turn);
  o.transform().set_local_scale(size);
  auto& r = o.add_component<recess::MeshRenderer>();
  r.mesh = mesh;
  r.material = m;
  r.cast_shadows = casts_shadow;
  return r;
}

Style doll_style(float height) {
  Style look;
  look.outfit = Outfit::Dress;
  look.shirt = {0.99f, 0.86f, 0.3f, 1};
  look.trousers = {0.98f, 0.5f, 0.12f, 1};
  look.hair = Hair::Pigtails;
  look.hair_color = {0.13f, 0.09f, 0.07f, 1};
  look.height = height;
  return look;
}

Figure build(recess::Scene& scene, const std::string& name, const Style& style,
             recess::ControllerPtr controller, GameObject* parent) {
  scene.begin_build();
  Figure f;
  GameObject& root = scene.create(name, parent);
  f.root = &root;
  const float scale = style.height / kBuildHeight;
  root.transform().set_local_scale({scale, scale, scale});
  const Materials m = materials_for(style);

  GameObject& hips = scene.create("Hips", &root);
  hips.transform().set_local_position({0, kHipHeight, 0});
  f.renderers.push_back(&part(scene, "Body", hips, Primitive::Capsule, {0, 0.3f, 0}, {0.52f, 0.31f, 0.42f}, m.torso));
  auto& head_mesh = part(scene, "Head", hips, Primitive::Sphere, {0, 0.86f, 0}, {0.64f, 0.6f, 0.6f},
                         style.outfit == Outfit::Overalls || style.hair == Hair::None ? m.skin : m.hair);
  f.renderers.push_back(&head_mesh);
  GameObject& head = head_mesh.game_object();

  // Arms cast no shadow: under the light from above they fall inside the body's, and a crowd's
  // shadow pass is a large part of its frame.
  auto limb = [&](const char* pivot_name, Vec3 at, Vec3 size, const MaterialPtr& cloth, const char* end_name,
                  Vec3 end_at, Vec3 end_size, const MaterialPtr& end, bool casts) {
    GameObject& pivot = scene.create(pivot_name, &hips);
    pivot.transform().set_local_position(at);
    part(scene, std::string(pivot_name) + "Mesh", pivot, Primitive::Capsule, {0, -size.y, 0}, size, cloth, {},
         casts);
    part(scene, end_name, pivot, Primitive::Sphere, end_at, end_size, end, {}, false);
  };
  const Vec3 sleeve{0.14f, 0.2f, 0.14f}, hand{0.17f, 0.18f, 0.16f};
  limb("ArmL", {-0.3f, 0.5f, 0}, sleeve, m.sleeves, "HandL", {0, -kHandReach, 0}, hand, m.hands, false);
  limb("ArmR", {0.3f, 0.5f, 0}, sleeve, m.sleeves, "HandR", {0, -kHandReach, 0}, hand, m.hands, false);
  const Vec3 leg{0.18f, 0.25f, 0.18f};
  const Vec3 shoe = style.outfit == Outfit::Overalls ? Vec3{0.22f, 0.19f, 0.3f} : Vec3{0.22f, 0.15f, 0.32f};
  const float sole = -kHipHeight + shoe.y / 2;
  limb("LegL", {-0.13f, 0, 0}, leg, m.trousers, "ShoeL", {0, sole, 0.06f}, shoe, m.shoes, true);
  limb("LegR", {0.13f, 0, 0}, leg, m.trousers, "ShoeR", {0, sole, 0.06f}, shoe, m.shoes, true);

  if (style.outfit == Outfit::Overalls) {
    mask(scene, head, style, m);
  } else {
    f.face = &add_face(scene, head, recess::make_material(style.skin), style.height * 0.3f / kBuildHeight);
    hair(scene, head, style, m);
    if (style.back_detail) back_of_head(scene, head, style, m);
  }
  const int body_parts = hips.child_count();
  extras(scene, hips, style, m, f);

  // The small parts go when the figure is a few pixels tall: hands, shoes, hair trims, the
  // outfit's trims (not the skirt, which is its shape, nor the printed number, which keeps its own
  // rule).
  if (f.face) {
    std::vector<GameObject*> details;
    for (const char* limb : {"ArmL", "ArmR", "LegL", "LegR"}) details.push_back(hips.find_child(limb)->child(1));
    for (int i = 1; i < head.child_count(); ++i) details.push_back(head.child(i));
    for (int i = body_parts; i < hips.child_count(); ++i) {
      GameObject* o = hips.child(i);
      if (o->name() != "Skirt" && o->name() != "BackNumber") details.push_back(o);
    }
    add_details(*f.face, std::move(details));
  }

  f.animator = &root.add_component<recess::Animator>();
  if (controller) f.animator->set_controller(std::move(controller));
  scene.end_build();
  return f;
}

}  // namespace scenes::figure
