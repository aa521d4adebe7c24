#include "scenes/marbles/scene.h"
#include "scenes/marbles/pit.h"
#include "scenes/marbles/score_pop.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/fx/particles.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"
#include "game/marbles/game_manager_m.h"
#include "game/marbles/hole_m.h"
#include "game/marbles/line_manager_m.h"
#include "game/marbles/marble_m.h"
#include "game/marbles/player_m.h"
#include "game/marbles/sound_manager_m.h"
#include "scenes/common/figure.h"
#include "scenes/common/motion_trail.h"
#include "scenes/common/props.h"
#include "scenes/common/shot_views.h"
#include "scenes/common/sound_slot.h"
#include "scenes/common/ui_kit.h"

#include <memory>

namespace scenes::marbles {

using namespace recess;

namespace {

// High and far enough back that the guard and the waiting figure stand below the score panel,
// with the marble to throw at the same height of the picture as from nearer.
const Vec3 kFirstCam{0, 2.3f, -3.0f};
// The look at where the marbles lie is turned a little to the right, so that the waiting figure
// (left, near) and the guard (right, beyond the hole) stand close enough across the picture to
// be framed whole with the hole on a narrow screen.
const Vec3 kSecondCam{0, 2.4f, 0.8f};
const Vec3 kSecondEuler{28, 25, 0};
const Vec3 kWaitingSpot{-1.2f, kFloorY, 2.6f};
// Diagonally behind the waiting spot, so that his turn to -135 degrees faces the loser.
const Vec3 kGuardSpot{1.0f, kFloorY, 4.6f};
// Each side's marbles and figure in one colour, so who threw what reads at a glance.
const Color kUserColor{0.2f, 0.55f, 0.95f, 1};
const Color kRivalColor{0.95f, 0.3f, 0.25f, 1};
constexpr float kMarbleLook = 1.45f;  // drawn size over the size it rolls at


Template marble_template(bool users) {
  return Template{[users](Scene& s, GameObject* parent) -> GameObject& {
    GameObject& m = s.create(users ? "Marble" : "EnemyMarble", parent);
    // The opponent's marble is tagged at its throw, so that one lying in wait counts for nobody.
    if (users) m.set_tag("Marble");
    m.transform().set_local_scale(Vec3(2 * kMarbleRadius));
    // Drawn larger than it rolls (its lower part sinks into the soft soil), glossy, with a short
    // streak behind it in flight: a marble a few pixels across on the soil would be lost.
    const Color c = users ? kUserColor : kRivalColor;
    GameObject& look = make_prop(s, "MarbleLook", Primitive::Sphere, {0, 0, 0}, Vec3(kMarbleLook), c, &m);
    make_scenery(s, "MarbleGlint", Primitive::Sphere, {-0.22f, 0.32f, -0.26f}, Vec3(0.38f),
                 {1, 1, 1, 1}, &look)
        .get_component<MeshRenderer>()
        ->material = make_material({1, 1, 1, 1}, "Unlit");
    GameObject& streak = s.create("MarbleTrail", &m);
    auto& line = streak.add_component<LineRenderer>();
    line.width = 2 * kMarbleRadius * kMarbleLook * 0.6f;
    line.color = {c.r * 0.5f + 0.5f, c.g * 0.5f + 0.5f, c.b * 0.5f + 0.5f, 1};
    auto& trail = streak.add_component<MotionTrail>();
    trail.target = Ref<GameObject>(&m);
    trail.line = Ref<LineRenderer>(&line);
    auto& col = m.add_component<SphereCollider>();
    col.radius = 0.5f;
    col.friction = 0.6f;
    col.bounciness = 0.3f;
    col.rolling_friction = 0.004f;
    auto& body = m.add_component<Rigidbody>();
    body.mass = 1;
    body.is_kinematic = true;
    body.continuous = true;
    body.angular_drag = 0.05f;
    body.max_angular_velocity = 400;
    m.add_component<game::Marble_M>();
    return m;
  }};
}

Template muzzle_flash_template() {
  return Template{[](Scene& s, GameObject* parent) -> GameObject& {
    GameObject& f = s.create("MuzzleFlash", parent);
    // Large and held for a moment: the gun is seen from across the pit, under the score panel.
    f.transform().set_local_scale(Vec3(0.3f));
    auto& r = f.add_component<MeshRenderer>();
    r.mesh = Primitive::Sphere;
    r.material = make_material({1, 0.85f, 0.3f, 1}, "Unlit");
    r.cast_shadows = false;
    auto& p = f.add_component<ParticleSystem>();
    p.color = {1, 0.8f, 0.25f, 1};
    p.count = 24;
    p.lifetime = 0.3f;
    p.speed = 2.5f;
    p.size = 0.07f;
    p.gravity = 0;
    p.play_on_awake = true;
    tween::scale(f, Vec3(0), 0.25f).delay(0.3f);
    return f;
  }};
}

// The waiting figures stand idle; "Dead" drops them and they stay down.
ControllerPtr waiting_controller() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "MarbleWaiting";
  c->add_trigger("Dead");
  c->add_state("Idle", figure::idle());
  c->add_state("Death", figure::death(0));
  c->add_any_state_transition("Death").when("Dead").fade(0.1f);
  return c;
}

// The guard's "Shoot" raises his right arm straight at the loser and holds it there.
ControllerPtr guard_controller() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "MarbleGuard";
  c->add_trigger("Shoot");
  c->add_state("Idle", figure::idle());
  c->add_state("Aim", make_clip("aim", 0.25f, false, [](float t, Pose& out) {
                 out.rotate("ArmR", {-90 * t, 0, 0});
               }));
  c->add_any_state_transition("Aim").when("Shoot").fade(0.05f);
  return c;
}

GameObject& empty(Scene& s, const std::string& name, Vec3 at, Vec3 euler_deg = {0, 0, 0}) {
  GameObject& o = s.create(name);
  o.transform().set_position(at);
  o.transform().set_euler_angles(euler_deg);
  return o;
}

// "Swipe up" hint, faded in and out as a whole: the finger below the marble, and a shaft with a
// stepped head that starts just above the marble (on screen near y = -430) and points the way
// the swipe throws, so that neither hides the marble.
GameObject& arrow_hint(Scene& s, GameObject& canvas) {
  // Centred on the marble waiting to be thrown (it stands at the same height of the picture at
  // every aspect): a ring round the marble where the finger goes, the arrow up from it.
  GameObject& arrow = make_rect(s, canvas, "Arrow", {0, 0}, {400, 900}, {0.5f, 0.276f});
  arrow.add_component<CanvasGroup>().alpha = 0;
  const Color c{1, 1, 1, 0.92f};
  make_image(s, arrow, "ArrowStart", {0, 0}, {150, 150}, c, "ring").raycast_target = false;
  make_image(s, arrow, "ArrowShaft", {0, 165}, {46, 170}, c, "rounded").raycast_target = false;
  // The head: a solid triangle built of thin rows, wide at its base and pointed at the top.
  for (int i = 0; i < 10; ++i) {
    const float w = 180.0f * (1.0f - static_cast<float>(i) / 10.0f) + 8;
    make_image(s, arrow, "ArrowHead" + std::to_string(i + 1), {0, 255 + 11.0f * static_cast<float>(i)},
               {w, 12}, c, "").raycast_target = false;
  }
  make_chip(s, arrow, "ArrowTextBack", {0, -130}, {620, 90}, 0.55f);
  make_text(s, arrow, "ArrowText", "Swipe up to throw", {0, -130}, {800, 90}, 56, Palette::kWhite);
  arrow.set_active(false);
  return arrow;
}

}  // namespace

void build(Scene& s, Variant variant) {
  s.begin_build();
  s.system<PhysicsWorld>();
  GameObject& camera = make_camera(s, kFirstCam, {28, 0, 0}, {0.62f, 0.8f, 0.95f, 1});
  make_light(s, {50, -30, 0});
  const float half_width = variant == Variant::Hole ? 2.0f : 4.3f;
  build_pit(s, variant, half_width);

  GameObject& point = empty(s, "MarblePoint", {0, kFloorY + kMarbleRadius, 0});
  GameObject& first = empty(s, "FirstCamPos", kFirstCam, {28, 0, 0});
  GameObject& second = empty(s, "SecondCamPos", kSecondCam, kSecondEuler);

  // Sounds.
  GameObject& sounds = s.create("SoundManager");
  auto& sm = sounds.add_component<game::SoundManager_M>();
  sm.kesedenCikarir = sound_slot(s, sounds, "kesedenCikarir", "pouch");
  sm.failed = sound_slot(s, sounds, "failed", "lose");
  sm.win = sound_slot(s, sounds, "win", "win");
  sm.shoot = sound_slot(s, sounds, "shoot", "gunshot");
  sm.cilliCarpismasi = sound_slot(s, sounds, "cilliCarpismasi", "clack");
  music_slot(s, sounds, "Background", "music_marbles");

  // Waiting figures: child 0 the opponent, child 1 the user, on the same spot.
  GameObject& idle = empty(s, "IdlePlace", kWaitingSpot, {0, 160, 0});
  auto controller = waiting_controller();
  figure::Style rival;
  rival.shirt = kRivalColor;
  rival.trousers = kRivalColor;
  rival.hair = figure::Hair::Cap;
  rival.hair_color = {0.98f, 0.85f, 0.3f, 1};
  rival.skin = {0.86f, 0.64f, 0.48f, 1};
  rival.back_number = true;
  rival.height = 1.7f;
  figure::Figure enemy = figure::build(s, "EnemyWaiting", rival, controller, &idle);
  figure::Style you;
  you.shirt = kUserColor;
  you.trousers = kUserColor;
  you.hair = figure::Hair::Cap;
  you.hair_color = {0.95f, 0.95f, 0.98f, 1};
  you.back_number = true;
  you.height = 1.7f;
  figure::Figure user = figure::build(s, "PlayerWaiting", you, controller, &idle);
  if (user.back_number) user.back_number->text = "50";
  // The one the guard shoots looks scared as he falls; the other one is glad of it.
  if (user.face) user.face->mood = figure::mood_against(*user.animator, *enemy.animator, "Death", "Death");
  if (enemy.face) enemy.face->mood = figure::mood_against(*enemy.animator, *user.animator, "Death", "Death");
  GameObject* user_fig = user.root;
  user_fig->set_active(false);

  GameObject& blood = empty(s, "BloodParticle", kWaitingSpot + Vec3{0, 1.1f, 0});
  auto& bp = blood.add_component<ParticleSystem>();
  bp.color = {0.75f, 0.02f, 0.05f, 1};
  bp.count = 70;
  bp.lifetime = 0.9f;
  bp.speed = 2.2f;
  bp.size = 0.06f;

  // The guard, his holstered gun and the pose the gun takes when he shoots at the loser.
  figure::Style guard_style;
  guard_style.outfit = figure::Outfit::Overalls;
  guard_style.mask = figure::MaskShape::Square;
  guard_style.shirt = Palette::kPink;
  guard_style.trousers = Palette::kPink;
  figure::Figure guard = figure::build(s, "BadGuy", guard_style, guard_controller());
  guard.root->transform().set_position(kGuardSpot);
  guard.root->transform().set_euler_angles({0, -90, 0});
  // At the top level, so that its local pose is a world pose when the shot sets it.
  GameObject& gun = empty(s, "Gun", kGuardSpot + Vec3{0, 0.85f, 0.27f}, {0, -90, 0});
  block(s, "GunBody", {0, 0, 0.02f}, {0.05f, 0.09f, 0.2f}, {0.1f, 0.1f, 0.12f, 1}, false, &gun);
  block(s, "GunGrip", {0, -0.07f, -0.05f}, {0.045f, 0.1f, 0.05f}, {0.2f, 0.12f, 0.08f, 1}, false,
        &gun);
  GameObject& tip = s.create("GunTip", &gun);
  tip.transform().set_local_position({0, 0.01f, 0.14f});
  const Quat aim = euler({0, -135, 0});
  const Vec3 hand = kGuardSpot + aim * Vec3{0.2f, 1.3f, 0.65f};
  GameObject& gun_pose = empty(s, "GunPosition", hand, {0, -135, 0});

  // Interface: both scores, the marbles left, and the arrow hint.
  GameObject& canvas = make_canvas(s, "Canvas");
  auto& hud_group = canvas.add_component<CanvasGroup>();
  GameObject& score = make_rect(s, canvas, "ScoreBox", {0, 0}, {1000, 400}, {0.5f, 1});
  pin(score, {0.5f, 1}, {0, -210});
  // One opaque panel with the rule's caption inside it, short enough that the guard and the
  // waiting figure stand below it; the counter says what it counts.
  make_image(s, score, "ScorePanel", {0, 60}, {1000, 280}, {0.1f, 0.1f, 0.14f, 0.92f}, "rounded");
  make_text(s, score, "PlayerCaption", "You", {-330, 150}, {300, 70}, 52, Palette::kWhite);
  Text& player_score = make_text(s, score, "PlayerScoreText", "0", {-330, 45}, {300, 130}, 110,
                                 {0.45f, 0.75f, 1, 1});
  make_text(s, score, "EnemyCaption", "Rival", {330, 150}, {300, 70}, 52, Palette::kWhite);
  Text& enemy_score = make_text(s, score, "EnemyScoreText", "0", {330, 45}, {300, 130}, 110,
                                {1, 0.5f, 0.42f, 1});
  make_image(s, score, "MarbleIcon", {0, 105}, {150, 150}, Palette::kGold, "circle");
  Text& count = make_text(s, score, "MarbleCountText", "10", {0, 110}, {150, 110}, 88, Palette::kInk);
  make_text(s, score, "MarbleCountCaption", "marbles left", {0, 8}, {320, 50}, 36, Palette::kGold);
  make_text(s, score, "MarbleCaption",
            variant == Variant::Hole ? "marbles - into the hole!" : "marbles - nearest the line!",
            {0, -48}, {900, 60}, 44, Palette::kWhite);
  GameObject& arrow = arrow_hint(s, canvas);

  // The match itself.
  GameObject& gm_obj = s.create("GameManager");
  gm_obj.set_tag("GameManager");
  auto& gm = gm_obj.add_component<game::GameManager_M>();
  auto& player = gm_obj.add_component<game::Player_M>();
  auto& lines = gm_obj.add_component<game::LineManager_M>();
  gm.soundManager = Ref<game::SoundManager_M>(&sm);
  gm.player = Ref<game::Player_M>(&player);
  gm.marblePrefab = marble_template(true);
  gm.marbleEnemyPrefab = marble_template(false);
  gm.marblePoint = Ref<GameObject>(&point);
  gm.marbleCount = 10;
  gm.lineManager = Ref<game::LineManager_M>(&lines);
  gm.marbleCountText = Ref<Text>(&count);
  gm.succesfullAttemptNumber = 2;
  gm.enemyTurns = {1, 3, 5, 7, 9};
  gm.idlePlace = Ref<GameObject>(&idle);
  gm.firstCamPos = Ref<GameObject>(&first);
  gm.secondCamPos = Ref<GameObject>(&second);
  gm.badGuy = Ref<GameObject>(guard.root);
  gm.playerScoreText = Ref<Text>(&player_score);
  gm.enemyScoreText = Ref<Text>(&enemy_score);
  gm.bloodParticle = Ref<ParticleSystem>(&bp);
  gm.gunPositionObj = Ref<GameObject>(&gun_pose);
  gm.gun = Ref<GameObject>(&gun);
  gm.gunTip = Ref<GameObject>(&tip);
  gm.muzzleFlash = muzzle_flash_template();
  gm.playArea.minX = -half_width;
  gm.playArea.maxX = half_width;
  gm.playArea.minZ = kPitFront;
  gm.playArea.maxZ = kPitBack;

  // The finish in view: the guard, his gun in his hand and the waiting figure together, the
  // score panel out of the way.
  if (GameObject* arm = guard.root->find_child("Hips/ArmR")) {
    auto& held = gun.add_component<HeldInHand>();
    held.arm = Ref<Transform>(&arm->transform());
    held.body = Ref<Transform>(&guard.root->transform());
  }
  auto& finish = camera.add_component<GuardShotView>();
  finish.euler = {28, 0, 0};
  finish.guard = Ref<Transform>(&guard.root->transform());
  finish.hud = Ref<CanvasGroup>(&hud_group);
  for (Vec3 o : {Vec3{0, 0, 0}, Vec3{0, 2.0f, 0}, Vec3{0.4f, 1.4f, -0.6f}})
    finish.frame.points.emplace_back(Ref<Transform>(&guard.root->transform()), o);
  for (Vec3 o : {Vec3{0, 0, 0}, Vec3{0, 1.9f, 0}, Vec3{-1.1f, 0, 0}, Vec3{1.1f, 0, 0},
                 Vec3{0, 0, -1.1f}, Vec3{0, 0, 1.1f}})
    finish.frame.points.emplace_back(Ref<Transform>(&idle.transform()), o);

  // The look at the marbles: the hole (or the line's middle), the waiting figure and the guard
  // whole, below the score panel, at every screen shape; the camera turns on its way there.
  auto& look = second.add_component<FramedMarker>();
  look.camera = Ref<Camera>(camera.get_component<Camera>());
  look.euler = kSecondEuler;
  look.minDistance = 2.0f;
  look.clearBelow = Ref<GameObject>(score.find_child("ScorePanel"));
  for (Vec3 o : {Vec3{-kHoleSize / 2, 0, kHoleZ - kHoleSize / 2}, Vec3{kHoleSize / 2, 0, kHoleZ - kHoleSize / 2},
                 Vec3{-kHoleSize / 2, 0, kHoleZ + kHoleSize / 2}, Vec3{kHoleSize / 2, 0, kHoleZ + kHoleSize / 2}})
    look.frame.points.emplace_back(Ref<Transform>(&point.transform()), o);
  for (Transform* t : {&idle.transform(), &guard.root->transform()})
    for (Vec3 o : {Vec3{-0.5f, 0, -0.5f}, Vec3{0.5f, 0, -0.5f}, Vec3{-0.5f, 0, 0.5f}, Vec3{0.5f, 0, 0.5f},
                   Vec3{-0.5f, 1.95f, -0.5f}, Vec3{0.5f, 1.95f, -0.5f}, Vec3{-0.5f, 1.95f, 0.5f}, Vec3{0.5f, 1.95f, 0.5f}})
      look.frame.points.emplace_back(Ref<Transform>(t), o);
  // The throwing view: on a short screen the figures beyond the pit would stand under the score
  // panel, so it backs off along the line through the marble to throw (which, with the hint
  // round it, keeps its place in the picture).
  auto& first_look = first.add_component<BackedOffBelow>();
  first_look.camera = Ref<Camera>(camera.get_component<Camera>());
  first_look.through = Ref<Transform>(&point.transform());
  first_look.clearBelow = look.clearBelow;
  for (Transform* t : {&idle.transform(), &guard.root->transform()})
    for (Vec3 o : {Vec3{0, 1.9f, -0.3f}, Vec3{0, 1.9f, 0.3f}})  // the tops of their heads
      first_look.frame.points.emplace_back(Ref<Transform>(t), o);
  auto& turn = camera.add_component<TurnAlongTravel>();
  turn.from = Ref<Transform>(&first.transform());
  turn.to = Ref<Transform>(&second.transform());

  player.manager = Ref<game::GameManager_M>(&gm);
  player.throwForce = kThrowForce;
  player.spawnVelocity = kSpawnVelocity;
  player.lineManager = Ref<game::LineManager_M>(&lines);
  player.arrow = Ref<GameObject>(&arrow);

  lines.manager = Ref<game::GameManager_M>(&gm);
  // Each point pops up over the hole or the line in its side's colour, the user's to the left.
  for (const bool users : {true, false}) {
    GameObject& text = s.create(users ? "UserPointPop" : "RivalPointPop");
    auto& label = text.add_component<WorldText>();
    label.size = 0.4f;
    label.color = users ? kUserColor : kRivalColor;
    text.set_active(false);
    auto& pop = gm_obj.add_component<ScorePop>();
    pop.manager = Ref<game::GameManager_M>(&gm);
    pop.user = users;
    pop.pop = Ref<WorldText>(&label);
    pop.from = {users ? -0.25f : 0.25f, kFloorY + 0.2f, kHoleZ};
  }
  if (variant == Variant::Hole) {
    GameObject& hole = s.create("Hole");
    hole.transform().set_position({0, kFloorY - kHoleDepth / 2, kHoleZ});
    auto& trigger = hole.add_component<BoxCollider>();
    trigger.size = {kHoleSize, kHoleDepth, kHoleSize};
    trigger.is_trigger = true;
    hole.add_component<game::Hole_M>().manager = Ref<game::GameManager_M>(&gm);
  } else {
    GameObject& line_obj = s.create("Line");
    auto& l = line_obj.add_component<LineRenderer>();
    l.points = {{-4, kFloorY + 0.004f, kHoleZ}, {-4, kFloorY + 0.004f, kHoleZ}};
    l.width = 0.05f;
    l.color = Palette::kWhite;
    lines.line = Ref<LineRenderer>(&l);
    // Thin, so that a marble lying on the line still finds it with one of its rays.
    GameObject& line_col = s.create("LineCollider");
    line_col.set_tag("Line");
    line_col.transform().set_position({0, kFloorY + 0.1f, kHoleZ});
    auto& c = line_col.add_component<BoxCollider>();
    c.size = {8, 0.2f, 0.0002f};
    c.is_trigger = true;
  }
  s.end_build();
}

}  // namespace scenes::marbles
