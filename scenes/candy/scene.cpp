// The candy needle game, "Sugar": a playroom with a table, the seated character and the guard,
// three closed cases to pick from and four candy tins (circle, triangle, star, umbrella), one of
// which opens at random for the needle to trace.
#include "engine/anim/animation_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/fx/particles.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/candy/candy_game_manager.h"
#include "game/candy/needle_rotate.h"
#include "game/candy/red_man_shooting.h"
#include "game/candy/revolver_controller.h"
#include "game/candy/select_cup.h"
#include "game/candy/sugar_sound.h"
#include "scenes/scenes.h"
#include "scenes/candy/events.h"
#include "scenes/candy/parts.h"
#include "scenes/common/shot_views.h"
#include "scenes/common/sound_slot.h"
#include "scenes/common/ui_kit.h"
#include "scenes/common/figure.h"
#include "scenes/common/orientation_layout.h"
#include "scenes/common/props.h"

namespace scenes {

using namespace recess;

namespace {

constexpr float kFloor = 3.0f;
constexpr float kTableTop = kFloor + 0.75f;
const Vec3 kTinAt{0, kTableTop, -0.2f};
// The warning overlay: clear between warnings (the colour every reset restores), pulsing up to
// half red from 2.5 s of one press on.
const Color kWarning{1, 0.06f, 0.06f, 0.5f};
const Color kWarningAtRest{kWarning.r, kWarning.g, kWarning.b, 0};

GameObject& marker(Scene& s, const std::string& name, Vec3 pos, Vec3 e) {
  GameObject& o = s.create(name);
  o.transform().set_position(pos);
  o.transform().set_euler_angles(e);
  return o;
}

void room(Scene& s) {
  make_light(s, {55, -35, 0});
  paint(make_prop(s, "Floor", Primitive::Plane, {0, kFloor, 0}, {3, 1, 3}, {0.86f, 0.5f, 0.58f, 1}),
        Pattern::Tiles, {0.78f, 0.42f, 0.5f, 1}, 0.7f);
  make_prop(s, "BackWall", Primitive::Cube, {0, kFloor + 3, 5}, {14, 6, 0.3f}, {0.3f, 0.62f, 0.62f, 1});
  for (int i = 0; i < 5; ++i)
    make_prop(s, "Stripe", Primitive::Cube, {-4.0f + 2.0f * static_cast<float>(i), kFloor + 3, 4.8f},
         {0.5f, 6, 0.05f}, {0.95f, 0.85f, 0.45f, 1});
  // Deep enough to fill the view from above the tin.
  make_prop(s, "Table", Primitive::Cube, {0, kTableTop - 0.03f, -0.35f}, {2.2f, 0.06f, 2.0f},
       {0.55f, 0.33f, 0.2f, 1});
  for (float x : {-1.0f, 1.0f})
    for (float z : {-1.25f, 0.55f})
      make_prop(s, "TableLeg", Primitive::Cube, {x, kFloor + 0.36f, z}, {0.08f, 0.72f, 0.08f},
           {0.45f, 0.26f, 0.15f, 1});
  make_prop(s, "Stool", Primitive::Cylinder, {0, kFloor + 0.22f, 1.02f}, {0.45f, 0.22f, 0.45f},
       {0.2f, 0.3f, 0.7f, 1});
  // A cloth over the table with a hem, a painted wall and a few things about the room.
  paint(make_scenery(s, "Cloth", Primitive::Cube, {0, kTableTop + 0.002f, -0.35f}, {2.0f, 0.004f, 1.8f},
                     {0.98f, 0.95f, 0.88f, 1}),
        Pattern::Stripes, {0.98f, 0.72f, 0.74f, 1}, 0.24f);
  for (float x : {-1.0f, 1.0f})
    make_scenery(s, "ClothHem", Primitive::Cube, {x * 1.0f, kTableTop - 0.06f, -0.35f}, {0.02f, 0.14f, 1.8f},
                 {0.95f, 0.4f, 0.45f, 1});
  make_scenery(s, "ClothHem", Primitive::Cube, {0, kTableTop - 0.06f, -1.25f}, {2.02f, 0.14f, 0.02f},
               {0.95f, 0.4f, 0.45f, 1});
  make_scenery(s, "TableEdge", Primitive::Cube, {0, kTableTop - 0.045f, 0.65f}, {2.2f, 0.03f, 0.04f},
               {0.42f, 0.24f, 0.14f, 1});
  props::mural(s, "Mural", {{0, kFloor + 0.9f, 4.83f}, 0, 1, false}, 5, 2.6f);
  props::bush(s, "Plant", {{-3.2f, kFloor, 3.6f}, 0, 0.9f}, 0);
  props::bush(s, "Plant", {{3.4f, kFloor, 3.4f}, 0, 0.8f}, 2);
  make_scenery(s, "Rug", Primitive::Cylinder, {0, kFloor + 0.003f, 1.4f}, {3.2f, 0.003f, 2.2f}, {0.98f, 0.78f, 0.35f, 1});
}

// A lollipop on the table that turns when dragged.
void lollipop(Scene& s) {
  GameObject& pop = s.create("Lollipop");
  pop.transform().set_position({0.85f, kTableTop + 0.02f, -0.45f});
  make_prop(s, "Stick", Primitive::Cube, {0, 0, -0.12f}, {0.02f, 0.02f, 0.24f}, {1, 1, 1, 1}, &pop);
  make_prop(s, "Swirl", Primitive::Cylinder, {0, 0.01f, 0.06f}, {0.18f, 0.015f, 0.18f},
       {0.98f, 0.3f, 0.6f, 1}, &pop);
  make_prop(s, "SwirlCore", Primitive::Cylinder, {0, 0.02f, 0.06f}, {0.08f, 0.016f, 0.08f},
       {1, 0.95f, 0.95f, 1}, &pop);
  pop.add_component<BoxCollider>().size = {0.2f, 0.06f, 0.45f};
  pop.add_component<game::NeedleRotate>();
}

// The guard's two guns: holstered, and the revolver in hand whose cylinder turns a chamber
// with every shot.
void guns(Scene& s, GameObject& guard, game::RedManShooting& shooting, game::RevolverController*& rev) {
  GameObject& hips = *guard.find_child("Hips");
  GameObject& arm = *guard.find_child("Hips/ArmR");
  const Color metal{0.16f, 0.16f, 0.18f, 1};
  GameObject& holstered = s.create("Gun1", &hips);
  holstered.transform().set_local_position({0.3f, 0.06f, 0.04f});
  make_prop(s, "Grip", Primitive::Cube, {0, 0, 0}, {0.05f, 0.12f, 0.08f}, metal, &holstered);
  make_prop(s, "Barrel", Primitive::Cube, {0, -0.1f, 0.02f}, {0.04f, 0.16f, 0.04f}, metal, &holstered);

  GameObject& in_hand = s.create("Gun2", &arm);
  in_hand.transform().set_local_position({0, -figure::kHandReach, 0.06f});
  make_prop(s, "Grip", Primitive::Cube, {0, 0, 0}, {0.05f, 0.06f, 0.1f}, metal, &in_hand);
  make_prop(s, "Barrel", Primitive::Cube, {0, -0.13f, 0.03f}, {0.04f, 0.2f, 0.04f}, metal, &in_hand);
  GameObject& cyl = s.create("Cylinder", &in_hand);
  cyl.transform().set_local_position({0, -0.05f, 0.03f});
  make_prop(s, "Drum", Primitive::Cylinder, {0, 0, 0}, {0.07f, 0.03f, 0.07f}, {0.4f, 0.4f, 0.45f, 1}, &cyl);
  make_prop(s, "Chamber", Primitive::Cube, {0.02f, 0, 0}, {0.015f, 0.062f, 0.015f}, {0.8f, 0.7f, 0.3f, 1}, &cyl);
  GameObject& muzzle = s.create("Muzzle", &in_hand);
  muzzle.transform().set_local_position({0, -0.25f, 0.03f});
  auto& flash = muzzle.add_component<ParticleSystem>();
  flash.color = {1, 0.85f, 0.3f, 1};
  flash.count = 24;
  flash.lifetime = 0.25f;
  flash.speed = 2.5f;
  flash.size = 0.05f;
  flash.gravity = 0;
  in_hand.set_active(false);

  auto& revolver = in_hand.add_component<game::RevolverController>();
  revolver.revRotSpeed = 360;
  revolver.cylTr = Ref<GameObject>(&cyl);
  rev = &revolver;
  shooting.Gun1 = Ref<GameObject>(&holstered);
  shooting.Gun2 = Ref<GameObject>(&in_hand);
  shooting.GunPartical = Ref<ParticleSystem>(&flash);
}

Ref<AudioSource> source(Scene& s, GameObject& board, const std::string& name, const std::string& clip,
                        float volume = 1) {
  Ref<AudioSource> a = sound_slot(s, board, name, clip);
  a->volume = volume;
  return a;
}

ControllerPtr pulse_controller() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "Warning";
  c->add_state("Pulse", make_clip("pulse", 0.6f, true, [](float, Pose&) {}));
  return c;
}

GameObject& closed_case(Scene& s, int index, Color color) {
  const float x = -0.7f + 0.7f * static_cast<float>(index);
  GameObject& c = make_prop(s, "Case" + std::to_string(index), Primitive::Cube, {x, kTableTop + 0.13f, 0.42f},
                       {0.36f, 0.26f, 0.36f}, color);
  make_prop(s, "Ribbon", Primitive::Cube, {0, 0, 0}, {0.2f, 1.02f, 1.02f}, {1, 0.95f, 0.9f, 1}, &c);
  make_prop(s, "RibbonCross", Primitive::Cube, {0, 0, 0}, {1.02f, 1.02f, 0.2f}, {1, 0.95f, 0.9f, 1}, &c);
  c.add_component<BoxCollider>().set_enabled(false);
  auto& pick = c.add_component<game::SelectCup>();
  // The picked case flies up towards the player, turning, and shrinks away.
  pick.Movepos = {x * 0.3f, kTableTop + 0.9f, -0.5f};
  pick.Rotation = 180;
  pick.Scale = 0.05f;
  return c;
}

}  // namespace

void build_sugar(Scene& s) {
  GameObject& camera = make_camera(s, {0, 5.2f, -3.6f}, {12, 5, 0}, {0.2f, 0.45f, 0.5f, 1});
  camera.set_name("Camera1");
  room(s);
  lollipop(s);
  sugar::People people = sugar::build_people(s);

  // Interface: player count, the clock, prompts and the red warning overlay.
  GameObject& canvas = make_canvas(s, "Canvas");
  GameObject& overlay = stretch(make_image(s, canvas, "RedPanel", {0, 0}, {1080, 1920}, kWarningAtRest).game_object());
  overlay.get_component<Image>()->raycast_target = false;
  overlay.get_component<Image>()->set_enabled(false);
  auto& overlay_anim = overlay.add_component<Animator>();
  overlay_anim.set_controller(pulse_controller());
  overlay_anim.set_enabled(false);
  auto& pulse = overlay.add_component<OverlayPulse>();
  pulse.anim = Ref<Animator>(&overlay_anim);
  pulse.image = Ref<Image>(overlay.get_component<Image>());
  pulse.base_alpha = kWarning.a;

  GameObject& top_bar = make_image(s, canvas, "TopBar", {0, 0}, {1080, 160}, {0, 0, 0, 0.45f}).game_object();
  pin(top_bar, {0.5f, 1}, {0, -80});
  top_bar.get_component<UIRect>()->size = {1920, 160};
  Text& count = make_text(s, canvas, "PlayerCount", "玩家:55", {0, 0}, {440, 120}, 64);
  pin(count.game_object(), {0, 1}, {250, -80});
  GameObject& red_line = make_rect(s, canvas, "RedLinePanel", {0, 0}, {480, 140});
  pin(red_line, {1, 1}, {-290, -80});
  Text& time = make_text(s, red_line, "Time", "01 : 30", {0, 0}, {480, 120}, 80, Palette::kWhite);
  time.bold = true;
  make_image(s, red_line, "RedLine", {0, -66}, {420, 10}, {0.95f, 0.1f, 0.15f, 1});

  // White on a dark chip, low over the table cloth in front of the cases: above them it would
  // cover the seated player's head.
  GameObject& choose = make_rect(s, canvas, "ChooseACase", {0, 0}, {860, 150});
  pin(choose, {0.5f, 0}, {0, 520});
  make_chip(s, choose, "ChooseACaseBack", {0, 0}, {860, 150}, 0.6f);
  make_text(s, choose, "ChooseACaseLabel", "CHOOSE A CASE", {0, 0}, {860, 140}, 96, Palette::kWhite).bold =
      true;
  choose.set_active(false);
  // A wide screen shows the table lower in the picture: the prompt stands under its front edge
  // there, clear of the cases it names.
  canvas.add_component<OrientationLayout>().add(choose, {{0.5f, 0}, {0, 110}});
  GameObject& hold = make_rect(s, canvas, "Hold", {0, 0}, {900, 260});
  pin(hold, {0.5f, 0}, {0, 300});
  make_chip(s, hold, "HoldBack", {0, 0}, {900, 250}, 0.6f);
  make_text(s, hold, "HoldLabel", "HOLD TO TRACE", {0, 40}, {900, 120}, 84, Palette::kWhite).bold = true;
  make_text(s, hold, "HoldHint", "let go before the candy cracks", {0, -60}, {900, 80}, 48,
            Palette::kGold);
  hold.set_active(false);

  // Candy tins, all hidden until one is drawn.
  std::vector<Ref<GameObject>> cups;
  for (const sugar::Shape& shape : {sugar::circle(), sugar::triangle(), sugar::star(), sugar::umbrella()}) {
    sugar::TinSetup setup{kTinAt, &camera, &overlay_anim, kWarningAtRest, 15};
    cups.emplace_back(&sugar::build_tin(s, shape, setup));
  }

  std::vector<Ref<GameObject>> cases;
  const Color colors[] = {Palette::kPink, Palette::kTeal, Palette::kGold};
  for (int i = 0; i < 3; ++i) cases.emplace_back(&closed_case(s, i, colors[i]));

  // Where the camera goes: over the table for the choice, and facing the players at the end.
  GameObject& cam2 = marker(s, "Camera2", {0, 6.3f, -2.0f}, {49, 0, 0});
  GameObject& cam3 = marker(s, "Camera3", {0.35f, 4.9f, -2.6f}, {10, 5, 0});
  // The losing view keeps the guard and the player, from the waist up, inside the picture on
  // any screen; the camera flies there as the guard raises his gun.
  auto& framed = cam3.add_component<FramedMarker>();
  framed.camera = Ref<Camera>(camera.get_component<Camera>());
  framed.euler = {10, 5, 0};
  framed.margins = {0.08f, 0.08f, 0.12f, 0.08f};
  framed.minDistance = 2.0f;
  for (Vec3 o : {Vec3{0, 0.75f, 0}, Vec3{0, 1.95f, 0}, Vec3{-0.45f, 1.2f, 0}, Vec3{0.45f, 1.2f, 0}})
    framed.frame.points.emplace_back(Ref<Transform>(&people.character->transform()), o);
  // The guard whole, not his middle only: both shoulders, the far side of his hood and the gun
  // held out at the player.
  for (Vec3 o : {Vec3{0, 0.75f, 0}, Vec3{0, 2.05f, 0}, Vec3{0.45f, 1.5f, 0.3f}, Vec3{0.35f, 2.0f, -0.35f},
                 Vec3{-0.3f, 1.5f, 0.4f}, Vec3{-0.6f, 1.4f, -0.5f}})
    framed.frame.points.emplace_back(Ref<Transform>(&people.guard_root->transform()), o);

  // The guard: its shooting clip drives the gun, the shot and the character's death.
  auto& shooting = people.guard_root->add_component<game::RedManShooting>();
  shooting.CharacterAnim = Ref<Animator>(people.character);
  game::RevolverController* revolver = nullptr;
  guns(s, *people.guard_root, shooting, revolver);
  GameObject& chest = s.create("Blood", people.character->game_object().find_child("Hips"));
  chest.transform().set_local_position({0, 0.4f, -0.15f});
  auto& blood = chest.add_component<ParticleSystem>();
  blood.color = {0.7f, 0.02f, 0.05f, 1};
  blood.count = 40;
  blood.speed = 1.5f;
  blood.size = 0.04f;
  shooting.BloodPartical = Ref<ParticleSystem>(&blood);
  auto& guard_events = people.guard_root->add_component<AnimationEvents>();
  Ref<game::RedManShooting> shooter(&shooting);
  Ref<game::RevolverController> rev(revolver);
  guard_events.calls["GunActive"] = [shooter] { shooter->GunActive(); };
  guard_events.calls["Gun"] = [shooter, rev] {
    shooter->Gun();
    rev->RotateCyl();
  };
  guard_events.calls["GunPassive"] = [shooter] { shooter->GunPassive(); };

  GameObject& board = s.create("SugarSound");
  auto& sound = board.add_component<game::SugarSound>();
  sound.Gun = source(s, board, "Gun", "gunshot");
  sound.Break = source(s, board, "Break", "break", 0.8f);
  sound.Break2 = source(s, board, "Break2", "crack");
  sound.Win = source(s, board, "Win", "win");
  sound.Lose = source(s, board, "Lose", "lose");
  sound.Background = music_slot(s, board, "Background", "music_candy");

  GameObject& manager_object = s.create("GameManager");
  manager_object.set_tag("GameManager");
  auto& m = manager_object.add_component<game::CandyGameManager>();
  m.PlayerCountTmp = Ref<Text>(&count);
  m.TimeTmp = Ref<Text>(&time);
  m.RedLinePanel = Ref<GameObject>(&red_line);
  m.Cups = cups;
  m.RedManAnim = Ref<Animator>(people.guard);
  m.CharacterAnim = Ref<Animator>(people.character);
  m.Camera1 = Ref<GameObject>(&camera);
  m.Camera2 = m.Cam2Pos = Ref<GameObject>(&cam2);
  m.Camera3 = m.Cam3Pos = Ref<GameObject>(&cam3);
  m.ChooseACase = Ref<GameObject>(&choose);
  m.Hold = Ref<GameObject>(&hold);
  m.Cases = cases;

  // Tapping anywhere starts the game.
  GameObject& tap = stretch(make_image(s, canvas, "TapToStart", {0, 0}, {1080, 1920}, {0, 0, 0, 0.15f}).game_object());
  Ref<game::CandyGameManager> manager(&m);
  tap.add_component<Button>().add_listener([manager] {
    if (manager) manager->StartGame();
  });
  GameObject& tap_back = make_chip(s, tap, "TapLabelBack", {0, 0}, {860, 190}, 0.55f).game_object();
  pin(tap_back, {0.5f, 0.2f}, {0, 0});
  make_text(s, tap_back, "TapLabel", "TAP TO START", {0, 0}, {1000, 160}, 110, Palette::kWhite).bold = true;
  m.TapToStart = Ref<GameObject>(&tap);

  // The interface steps aside for the losing sequence, from the moment the clock is put away.
  auto& aside = canvas.add_component<HideAfter>();
  aside.watched = Ref<GameObject>(&red_line);
  aside.hide = {Ref<GameObject>(&top_bar), Ref<GameObject>(&count.game_object())};

  PhysicsWorld& physics = s.system<PhysicsWorld>();
  physics.set_layers_collide(sugar::kNeedleLayer, sugar::kCandyLayer, false);
}

}  // namespace scenes
