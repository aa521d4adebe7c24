// A candy tin: its body, the lid its opening clip lifts off, the candy with a shape pressed into
// it, the breakable outer pieces with their "Out" markers and targets, and the needle on the
// outline path.
#include "engine/anim/animation_clip.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/fx/particles.h"
#include "engine/fx/path_follower.h"
#include "engine/fx/surface_painter.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/ease.h"
#include "game/candy/needle_controll.h"
#include "game/candy/object_break.h"
#include "game/candy/select_cup.h"
#include "game/candy/sugar_change.h"
#include "scenes/candy/events.h"
#include "scenes/candy/parts.h"

#include <algorithm>
#include <cmath>

namespace scenes::sugar {

using namespace recess;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kCandyRadius = 0.41f;
constexpr float kCandyHalfThick = 0.012f;
constexpr float kCandyRest = 0.03f;       // the candy's height above the tin floor, once in
constexpr float kNeedleHeight = 0.045f;   // of the needle's tip above the candy's centre plane
constexpr int kPieces = 12;
constexpr int kMarkers = 40;
const Color kCaramel{0.93f, 0.66f, 0.28f, 1};
const Color kGroove{0.45f, 0.24f, 0.08f, 1};
const Color kTin{0.72f, 0.74f, 0.78f, 1};
const Color kTinLip{0.55f, 0.57f, 0.62f, 1};
const Color kBandA{0.95f, 0.35f, 0.45f, 1};
const Color kBandB{1, 0.85f, 0.4f, 1};

GameObject& mesh(Scene& s, GameObject& parent, const std::string& name, Primitive p, Vec3 pos,
                 Vec3 scale, Color c, Vec3 euler_deg = {0, 0, 0}) {
  GameObject& o = s.create(name, &parent);
  o.transform().set_local_position(pos);
  o.transform().set_local_euler_angles(euler_deg);
  o.transform().set_local_scale(scale);
  auto& r = o.add_component<MeshRenderer>();
  r.mesh = p;
  r.material = make_material(c);
  return o;
}

Vec3 plane(Vec2 p, float y) { return {p.x, y, p.y}; }
float heading(Vec2 d) { return std::atan2(d.x, d.y) * 180 / kPi; }  // yaw that turns +Z onto d

// A flat rhombus between two opposite corners `a` and `b`, `width` across: a square turned 45
// degrees inside a parent stretched along the diagonal.
void rhombus(Scene& s, GameObject& parent, Vec2 a, Vec2 b, float width, Color c) {
  GameObject& frame = s.create("Rhombus", &parent);
  frame.transform().set_local_position(plane((a + b) * 0.5f, 0));
  frame.transform().set_local_euler_angles({0, heading(b - a), 0});
  frame.transform().set_local_scale({width / std::sqrt(2.0f), 1, glm::length(b - a) / std::sqrt(2.0f)});
  mesh(s, frame, "Face", Primitive::Cube, {0, 0, 0}, {1, 2 * kCandyHalfThick, 1}, c, {0, 45, 0});
}

void bar(Scene& s, GameObject& parent, Vec2 a, Vec2 b, float width, Color c) {
  mesh(s, parent, "Bar", Primitive::Cube, plane((a + b) * 0.5f, 0),
       {width, 2 * kCandyHalfThick, glm::length(b - a) + width * 0.5f}, c, {0, heading(b - a), 0});
}

// The pressed-out shape as primitives that stay inside its outline.
void shape_faces(Scene& s, GameObject& shape, const Shape& sh) {
  const Color c = kCaramel;
  if (sh.name == "Circle") {
    mesh(s, shape, "Face", Primitive::Cylinder, {0, 0, 0}, {0.4f, kCandyHalfThick, 0.4f}, c);
  } else if (sh.name == "Triangle") {
    // Each corner's rhombus reaches the midpoint of the opposite side; three cover the triangle.
    const auto& v = sh.outline;
    for (int i = 0; i < 3; ++i) {
      const Vec2 a = v[static_cast<std::size_t>(i)];
      const Vec2 b = v[static_cast<std::size_t>((i + 1) % 3)];
      const Vec2 d = v[static_cast<std::size_t>((i + 2) % 3)];
      rhombus(s, shape, a, (b + d) * 0.5f, glm::length(b - d) * 0.5f, c);
    }
  } else if (sh.name == "Star") {
    // Each point's rhombus spans from its tip through the two neighbouring valleys.
    for (std::size_t i = 0; i < sh.outline.size(); i += 2) {
      const Vec2 tip = sh.outline[i];
      const Vec2 v1 = sh.outline[(i + 1) % sh.outline.size()];
      const Vec2 v2 = sh.outline[(i + sh.outline.size() - 1) % sh.outline.size()];
      const Vec2 mid = (v1 + v2) * 0.5f;
      rhombus(s, shape, tip, mid * 2.0f - tip, glm::length(v1 - v2), c);
    }
  } else {
    // Canopy in strips, the stick, and the hook in short bars.
    for (int i = 0; i < 8; ++i) {
      const float y0 = 0.025f * static_cast<float>(i);
      const float half = std::sqrt(0.2f * 0.2f - (y0 + 0.025f) * (y0 + 0.025f)) + 0.004f;
      mesh(s, shape, "Canopy", Primitive::Cube, {0, 0, 0.03f + y0 + 0.0125f},
           {2 * half, 2 * kCandyHalfThick, 0.026f}, c);
    }
    bar(s, shape, {0, 0.03f}, {0, -0.15f}, 0.024f, c);
    Vec2 last{0, -0.15f};
    for (int i = 1; i <= 6; ++i) {
      const float a = -static_cast<float>(i) * 30.0f * kPi / 180;
      const Vec2 p{-0.048f + 0.048f * std::cos(a), -0.15f + 0.048f * std::sin(a)};
      bar(s, shape, last, p, 0.024f, c);
      last = p;
    }
  }
}

// The outline rotated to start at its front-most point, where the needle comes in.
std::vector<Vec2> from_the_front(const Shape& sh) {
  std::vector<Vec2> o = sh.outline;
  const auto front = std::min_element(o.begin(), o.end(), [](Vec2 a, Vec2 b) { return a.y < b.y; });
  std::rotate(o.begin(), front, o.end());
  o.push_back(o.front());
  return o;
}

// Evenly spaced points along a closed polyline.
std::vector<Vec2> spaced(const std::vector<Vec2>& line, int count) {
  float total = 0;
  for (std::size_t i = 1; i < line.size(); ++i) total += glm::length(line[i] - line[i - 1]);
  std::vector<Vec2> out;
  std::size_t seg = 1;
  float seg_start = 0;
  for (int k = 0; k < count; ++k) {
    const float at = total * (static_cast<float>(k) + 0.5f) / static_cast<float>(count);
    while (seg + 1 < line.size() && seg_start + glm::length(line[seg] - line[seg - 1]) < at) {
      seg_start += glm::length(line[seg] - line[seg - 1]);
      ++seg;
    }
    const float len = glm::length(line[seg] - line[seg - 1]);
    out.push_back(glm::mix(line[seg - 1], line[seg], len > 0 ? (at - seg_start) / len : 0.0f));
  }
  return out;
}

int sector_of(Vec2 p) {
  float a = std::atan2(p.y, p.x) * 180 / kPi;
  if (a < 0) a += 360;
  return std::min(kPieces - 1, static_cast<int>(a / (360.0f / kPieces)));
}

ClipPtr tin_opening() {
  // The lid rises, tips back and leaves the tin; the camera starts over the tin at once, and the
  // lid is put away as it leaves the picture.
  return make_clip("open tin", 1.0f, false, [](float t, Pose& p) {
                     const float up = std::min(1.0f, t * 2.5f);
                     const float away = std::max(0.0f, t - 0.3f) / 0.7f;
                     p.move("Lid", {0, 0.25f * up + 0.2f * away, 0.9f * away * away});
                     p.rotate("Lid", {-70 * away, 0, 0});
                   },
                   {0, 0, 0}, {{0.0f, "CameraMove"}, {0.8f, "NeedleActive"}});
}

ClipPtr needle_jiggle() {
  return make_clip("needle jiggle", 0.25f, true, [](float t, Pose& p) {
    p.rotate("Shaft", {4 * std::sin(t * 2 * kPi), 0, 0});
  });
}

ControllerPtr one_clip(const std::string& name, ClipPtr clip) {
  auto c = std::make_shared<AnimatorController>();
  c->name = name;
  c->add_state("Play", std::move(clip));
  return c;
}

}  // namespace

GameObject& build_tin(Scene& s, const Shape& sh, const TinSetup& setup) {
  GameObject& tin = s.create("Tin_" + sh.name);
  tin.transform().set_position(setup.position);

  // The first child is the candy, which drops into the tin when it shows.
  GameObject& candy = s.create("Candy", &tin);
  candy.transform().set_local_position({0, 0.7f, 0});
  auto& surface = candy.add_component<PaintSurface>();
  surface.half_extents = {kCandyRadius, kCandyRadius};

  GameObject& body = s.create("Body", &tin);
  mesh(s, body, "Floor", Primitive::Cylinder, {0, 0.005f, 0}, {0.98f, 0.005f, 0.98f}, kTin);
  for (int i = 0; i < 24; ++i) {
    const float a = static_cast<float>(i) * 15.0f;
    const Vec2 at{0.47f * std::sin(a * kPi / 180), 0.47f * std::cos(a * kPi / 180)};
    mesh(s, body, "Wall", Primitive::Cube, plane(at, 0.06f), {0.128f, 0.12f, 0.04f}, kTin, {0, a, 0});
    // A rolled lip round the top and an enamel band round the outside.
    mesh(s, body, "Lip", Primitive::Cube, plane(at * 1.02f, 0.122f), {0.13f, 0.016f, 0.05f}, kTinLip, {0, a, 0});
    mesh(s, body, "Band", Primitive::Cube, plane(at * 1.045f, 0.06f), {0.126f, 0.05f, 0.01f},
         i % 2 ? kBandA : kBandB, {0, a, 0});
  }
  GameObject& lid = s.create("Lid", &tin);
  lid.transform().set_local_position({0, 0.13f, 0});
  mesh(s, lid, "LidTop", Primitive::Cylinder, {0, 0, 0}, {1.02f, 0.02f, 1.02f}, {0.85f, 0.2f, 0.3f, 1});
  mesh(s, lid, "Knob", Primitive::Sphere, {0, 0.03f, 0}, {0.12f, 0.06f, 0.12f}, {0.98f, 0.78f, 0.2f, 1});
  mesh(s, lid, "LidRim", Primitive::Cylinder, {0, -0.012f, 0}, {1.07f, 0.018f, 1.07f}, kTinLip);
  mesh(s, lid, "LidPrint", Primitive::Cylinder, {0, 0.021f, 0}, {0.62f, 0.002f, 0.62f}, {1, 0.9f, 0.55f, 1});
  mesh(s, lid, "LidPrintCore", Primitive::Cylinder, {0, 0.024f, 0}, {0.4f, 0.002f, 0.4f}, {0.85f, 0.2f, 0.3f, 1});

  // The shape, lifted out whole at the end.
  GameObject& shape = s.create("Shape", &candy);
  shape.set_layer(kCandyLayer);
  shape.transform().set_local_position({0, 0.002f, 0});
  shape_faces(s, shape, sh);
  float reach = 0;
  for (Vec2 p : sh.outline) reach = std::max(reach, glm::length(p));
  auto& shape_box = shape.add_component<BoxCollider>();
  shape_box.size = {2 * reach, 2 * kCandyHalfThick, 2 * reach};

  // Crumbs of sugar inside the shape, swept off before it is lifted.
  for (int i = 0; i < 5; ++i) {
    const float a = static_cast<float>(i) * 72.0f * kPi / 180;
    const Vec2 at = sh.inside + Vec2{0.05f * std::cos(a), 0.05f * std::sin(a)};
    GameObject& crumb = mesh(s, candy, "Crumb", Primitive::Sphere, plane(at, kCandyHalfThick + 0.004f),
                             {0.014f, 0.008f, 0.014f}, {1, 0.93f, 0.8f, 1});
    crumb.set_tag("in");
  }

  // The groove pressed into the candy.
  const std::vector<Vec2> line = from_the_front(sh);
  // The game hides "Mid" when the candy cracks or the shape is done; the drawn groove beside it
  // follows it only for a finish (see CandyCrack).
  GameObject& mid = s.create("Mid", &candy);
  GameObject& groove_object = s.create("Groove", &candy);
  auto& groove = groove_object.add_component<LineRenderer>();
  groove.world_space = false;
  groove.width = 0.007f;
  groove.color = kGroove;
  for (Vec2 p : line) groove.points.push_back(plane(p, kCandyHalfThick + 0.0035f));

  // Outer pieces, one per sector, each reaching in under the shape from the candy's rim.
  std::vector<float> inner(kPieces, kCandyRadius);
  const std::vector<Vec2> markers = spaced(line, kMarkers);
  // Measured along the whole outline, not at its corners only: a sector that a straight side
  // crosses without a corner in it would otherwise get a sliver at the rim and leave the tin's
  // floor showing between the side and the rim.
  for (Vec2 p : spaced(line, 720)) {
    const int k = sector_of(p);
    inner[static_cast<std::size_t>(k)] = std::min(inner[static_cast<std::size_t>(k)], glm::length(p));
  }
  std::vector<GameObject*> pieces;
  const float width = 2 * kCandyRadius * std::tan(kPi / kPieces) * 1.06f;
  for (int k = 0; k < kPieces; ++k) {
    const float mid_angle = (static_cast<float>(k) + 0.5f) * 360.0f / kPieces;
    const Vec2 dir{std::cos(mid_angle * kPi / 180), std::sin(mid_angle * kPi / 180)};
    const float r0 = std::max(0.0f, inner[static_cast<std::size_t>(k)] - 0.06f);
    GameObject& piece = mesh(s, candy, "Piece" + std::to_string(k), Primitive::Cube,
                             plane(dir * ((r0 + kCandyRadius) / 2), 0),
                             {width, 2 * kCandyHalfThick, kCandyRadius - r0}, kCaramel,
                             {0, heading(dir), 0});
    piece.set_layer(kCandyLayer);
    auto& collider = piece.add_component<MeshCollider>();
    collider.mesh = Primitive::Cube;
    collider.is_trigger = true;
    auto& brk = piece.add_component<game::ObjectBreak>();
    // Broken pieces slide out to the tin's wall and drop a little.
    GameObject& away = s.create("MovePos" + std::to_string(k), &candy);
    away.transform().set_local_position(plane(dir * ((r0 + kCandyRadius) / 2 + 0.09f), -0.01f));
    brk.MovePos = Ref<GameObject>(&away);
    pieces.push_back(&piece);
  }
  int index = 0;
  for (Vec2 p : markers) {
    GameObject& piece = *pieces[static_cast<std::size_t>(sector_of(p))];
    GameObject& m = s.create("Out" + std::to_string(index++), &piece);
    m.set_tag("Out");
    m.set_layer(kMarkerLayer);
    m.transform().set_position(candy.transform().transform_point(plane(p, kNeedleHeight * 0.5f)));
    auto& box = m.add_component<BoxCollider>();
    box.is_trigger = true;
    // The piece's scale must not shrink the marker: it is sized in world metres.
    const Vec3 ls = piece.transform().lossy_scale();
    box.size = {0.03f / ls.x, 0.07f / ls.y, 0.03f / ls.z};
  }

  // The needle: hidden until the tin is open; its first child carries the game's needle.
  GameObject& needle = s.create("Needle", &tin);
  GameObject& tip = s.create("NeedleTip", &needle);
  GameObject& spark_object = s.create("Spark", &needle);
  auto& spark = spark_object.add_component<ParticleSystem>();
  spark.color = {1, 0.95f, 0.8f, 1};
  spark.count = 8;
  spark.lifetime = 0.35f;
  spark.speed = 0.4f;
  spark.size = 0.012f;
  spark.gravity = 1;
  spark.looping = true;

  // Where the needle runs: in from the front of the tin, round the outline once.
  const Vec3 rest = setup.position + Vec3{0, kCandyRest, 0};
  std::vector<Vec3> path{setup.position + plane({line.front().x, -0.45f}, kCandyRest + kNeedleHeight)};
  for (Vec2 p : line) path.push_back(rest + plane(p, kNeedleHeight));
  tip.set_layer(kNeedleLayer);
  tip.transform().set_position(path.front());
  auto& jiggle = tip.add_component<Animator>();
  jiggle.set_controller(one_clip("Needle", needle_jiggle()));
  jiggle.apply_root_motion = false;
  jiggle.set_enabled(false);
  auto& follower = tip.add_component<PathFollower>();
  follower.set_points(path, sh.smooth);
  tip.add_component<Rigidbody>().is_kinematic = true;
  tip.add_component<SphereCollider>().radius = 0.012f;
  GameObject& shaft = s.create("Shaft", &tip);
  shaft.transform().set_local_euler_angles({-55, 0, 0});  // leaning well over: long as seen from above
  // Large enough to follow from above: a long steel shaft, a sharp point and a red head.
  mesh(s, shaft, "Steel", Primitive::Cylinder, {0, 0.27f, 0}, {0.03f, 0.25f, 0.03f}, {0.82f, 0.85f, 0.9f, 1});
  mesh(s, shaft, "SteelPoint", Primitive::Sphere, {0, 0.025f, 0}, {0.022f, 0.06f, 0.022f},
       {0.6f, 0.62f, 0.66f, 1});
  mesh(s, shaft, "Bead", Primitive::Sphere, {0, 0.54f, 0}, {0.09f, 0.09f, 0.09f}, {0.9f, 0.15f, 0.2f, 1});

  GameObject& point = s.create("Point", &tin);
  auto& brush = point.add_component<SurfacePainter>();
  brush.surface = Ref<PaintSurface>(&surface);
  // The traced part of the outline turns pale as the needle scores it, against the dark groove
  // still ahead.
  brush.radius = 0.012f;
  brush.color = {1, 0.96f, 0.8f, 1};

  auto& n = tip.add_component<game::NeedleControll>();
  n.RedPanelAnim = Ref<Animator>(setup.warning);
  n.RedPanelColor = setup.warning_color;
  n.SugarPartical = Ref<GameObject>(pieces[static_cast<std::size_t>(sector_of(line.front()))]);
  n.ObjeLayer = 1u << kCandyLayer;
  n.Point = Ref<GameObject>(&point);
  n.Partical = Ref<ParticleSystem>(&spark);
  n.FollowSpeed = follower.length() / setup.seconds_to_trace;
  n.Mid = Ref<GameObject>(&mid);
  n.inSugar = Ref<GameObject>(&shape);
  Ref<game::NeedleControll> done(&n);
  follower.on_end_reached.push_back([done] {
    if (done) done->LevelCompleted();
  });
  needle.set_active(false);

  GameObject& crack_object = s.create("Crack", &candy);
  auto& split = crack_object.add_component<LineRenderer>();
  split.width = 0.045f;
  split.color = {0.22f, 0.07f, 0.02f, 1};
  GameObject& hole = mesh(s, candy, "CrackHole", Primitive::Card, {0, 0, 0}, {0.12f, 1, 0.085f},
                          {0.3f, 0.14f, 0.04f, 1});
  hole.set_active(false);
  GameObject& shard = mesh(s, candy, "CrackShard", Primitive::Cube, {0, 0, 0},
                           {0.11f, 2 * kCandyHalfThick, 0.08f}, {0.97f, 0.74f, 0.36f, 1});
  shard.set_active(false);
  auto& crack = crack_object.add_component<CandyCrack>();
  crack.candy = Ref<GameObject>(&candy);
  crack.needle = Ref<GameObject>(&tip);
  crack.line = Ref<LineRenderer>(&split);
  crack.groove = Ref<GameObject>(&groove_object);
  crack.mid = Ref<GameObject>(&mid);
  crack.shard = Ref<GameObject>(&shard);
  crack.hole = Ref<GameObject>(&hole);
  crack.rim = kCandyRadius;
  crack.height = kCandyHalfThick + 0.006f;

  // The tin opens when drawn; its clip moves the camera over it and puts the lid away.
  auto& opening = tin.add_component<Animator>();
  opening.set_controller(one_clip("Tin", tin_opening()));
  opening.apply_root_motion = false;
  opening.set_enabled(false);
  auto& cup = tin.add_component<game::SelectCup>();
  cup.Needle = Ref<GameObject>(&needle);
  cup.CApTop = Ref<GameObject>(&lid);
  cup.Camera = Ref<GameObject>(setup.camera);
  auto& events = tin.add_component<AnimationEvents>();
  Ref<game::SelectCup> c(&cup);
  events.calls["NeedleActive"] = [c] { c->NeedleActive(); };
  events.calls["CameraMove"] = [c] { c->CameraMove(); };
  tin.add_component<game::SugarChange>().MovePos = {{0, kCandyRest, 0}};
  tin.set_active(false);
  return tin;
}

}  // namespace scenes::sugar
