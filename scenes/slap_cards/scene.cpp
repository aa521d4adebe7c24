// "SlapScene": the slap-card duel on the playground. The player stands at the south side of a
// chalk circle, the rival at the north; the rival's card lies at the centre. The values that
// shape the duel (marker wander, needle swing, card masses, ground friction) live here.
#include "engine/audio/audio_source.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/fx/particles.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui.h"
#include "game/ads/ad_manager.h"
#include "game/slap_cards/slap_animation_manager.h"
#include "game/slap_cards/slap_camera_positions.h"
#include "game/slap_cards/slap_game_manager.h"
#include "game/slap_cards/slap_letter_trigger.h"
#include "game/slap_cards/slap_player_trigger.h"
#include "game/slap_cards/slap_rival_trigger.h"
#include "game/slap_cards/slap_sound_manager.h"
#include "scenes/scenes.h"
#include "scenes/slap_cards/figures.h"
#include "scenes/slap_cards/interface.h"
#include "scenes/slap_cards/outcome.h"
#include "scenes/slap_cards/tuning.h"
#include "scenes/slap_cards/yard.h"
#include "scenes/common/motion_trail.h"
#include "scenes/common/sound_slot.h"
#include "scenes/common/props.h"
#include "scenes/common/ui_kit.h"

namespace scenes {

using namespace recess;

namespace {

// A folded paper card: body, rigid body, mesh collider and both contact handlers; the aim
// marker as first child and the flip detector as second.
GameObject& paper_card(Scene& s, const std::string& name, Color face, Vec3 pos, GameObject& parent) {
  GameObject& card = make_prop(s, name, Primitive::Card, pos, slap::kCardScale, face, &parent);
  auto& body = card.add_component<Rigidbody>();
  body.mass = slap::kCardMass;
  body.use_gravity = false;
  body.continuous = true;
  body.angular_drag = slap::kCardAngularDrag;
  auto& shape = card.add_component<MeshCollider>();
  shape.mesh = Primitive::Card;
  shape.convex = true;
  shape.friction = slap::kCardFriction;
  card.add_component<game::SlapPlayerTrigger>();
  card.add_component<game::SlapRivalTrigger>();

  GameObject& marker = s.create("Marker", &card);
  marker.transform().set_local_position({0, 0.02f, 0});
  marker.transform().set_local_scale({0.07f, 0.07f, 0.07f});
  // The dot undoes the card's flat scale so that it stays round.
  const Vec3 dot{0.055f / (slap::kCardScale.x * 0.07f), 1, 0.055f / (slap::kCardScale.z * 0.07f)};
  make_prop(s, "MarkerDot", Primitive::Disc, {0, 0, 0}, dot, {1, 0.9f, 0.1f, 1}, &marker);
  make_prop(s, "MarkerRing", Primitive::Disc, {0, -0.01f, 0}, dot * Vec3{1.5f, 1, 1.5f},
       {0.1f, 0.1f, 0.1f, 1}, &marker);
  marker.set_active(false);

  // On the face side, so that it reaches the ground only once the card lies face down. Off the
  // ray casts' layers: the aim ray must find the card itself.
  GameObject& detector = s.create("FlipDetector", &card);
  detector.set_layer(kIgnoreRaycastLayer);
  detector.transform().set_local_position({0, 0.03f, 0});
  auto& volume = detector.add_component<BoxCollider>();
  volume.size = {0.9f, 0.006f, 0.9f};
  volume.is_trigger = true;
  auto& follow = detector.add_component<Rigidbody>();
  follow.is_kinematic = true;
  follow.use_gravity = false;
  detector.add_component<game::SlapLetterTrigger>();

  // Folded paper: four flaps meet in a lighter diamond on the face, with the creases pressed
  // darker; the back is the other sheet's paper, creased across.
  const Color light{std::min(1.0f, face.r * 0.6f + 0.4f), std::min(1.0f, face.g * 0.6f + 0.4f),
                    std::min(1.0f, face.b * 0.6f + 0.4f), 1};
  const Color crease{face.r * 0.6f, face.g * 0.6f, face.b * 0.6f, 1};
  make_scenery(s, "Flap", Primitive::Card, {0, 0.0055f, 0}, {0.7f, 0.2f, 0.7f}, light, &card, {0, 45, 0});
  make_scenery(s, "Pocket", Primitive::Card, {0, 0.006f, 0}, {0.34f, 0.2f, 0.34f}, face, &card, {0, 45, 0});
  for (float turn : {45.0f, -45.0f})
    make_scenery(s, "Crease", Primitive::Card, {0, 0.0065f, 0}, {1.38f, 0.2f, 0.025f}, crease, &card, {0, turn, 0});
  make_scenery(s, "Back", Primitive::Card, {0, -0.0055f, 0}, {0.96f, 0.2f, 0.96f}, {0.96f, 0.9f, 0.74f, 1}, &card);
  for (float turn : {0.0f, 90.0f})
    make_scenery(s, "BackCrease", Primitive::Card, {0, -0.006f, 0}, {0.96f, 0.2f, 0.02f}, {0.8f, 0.72f, 0.55f, 1},
                 &card, {0, turn, 0});
  // A paper border round the folded card, drawn only: the card reads larger in the hand and in
  // flight while its collider, and so every throw's outcome, stays as it was.
  make_scenery(s, "Border", Primitive::Card, {0, 0, 0}, {1.4f, 0.5f, 1.4f}, crease, &card);
  // A streak behind the card while it flies.
  GameObject& streak = s.create("CardTrail", &card);
  auto& line = streak.add_component<LineRenderer>();
  line.width = 0.07f;
  line.color = light;
  auto& trail = streak.add_component<MotionTrail>();
  trail.target = Ref<GameObject>(&card);
  trail.line = Ref<LineRenderer>(&line);
  trail.minSpeed = 6;
  trail.seconds = 0.15f;
  card.set_active(false);
  return card;
}

// A part of the strength meter: a gauge, not a thing in the yard, so drawn unlit in its own
// colours (brighter, and cheaper over the quarter of the screen the plate covers).
GameObject& meter_part(Scene& s, const std::string& name, Primitive mesh, Vec3 at, Vec3 size, Color c,
                       GameObject& parent) {
  GameObject& o = make_scenery(s, name, mesh, at, size, c, &parent);
  o.get_component<MeshRenderer>()->material = make_material(c, "Unlit");
  return o;
}

// The strength meter rides in front of the camera, above the hint and clear of "Skip" on any
// screen: an opaque plate with a pale rim, an arc green at the top, and a thick needle.
GameObject& strength_meter(Scene& s, GameObject& camera, GameObject*& pivot) {
  GameObject& meter = s.create("StrengthMeter", &camera);
  meter.transform().set_local_position({0, -0.3f, 1.3f});
  meter_part(s, "MeterRim", Primitive::Cube, {0, 0.14f, 0.025f}, {0.72f, 0.46f, 0.01f},
             {0.96f, 0.93f, 0.86f, 1}, meter);
  meter_part(s, "MeterBack", Primitive::Cube, {0, 0.14f, 0.02f}, {0.68f, 0.42f, 0.01f},
             {0.1f, 0.1f, 0.14f, 1}, meter);
  for (int a = -60; a <= 60; a += 5) {
    const float rad = glm::radians(static_cast<float>(a));
    const Color c = a > -6 && a < 6   ? Color{0.2f, 0.85f, 0.3f, 1}
                    : a > -30 && a < 30 ? Color{0.98f, 0.78f, 0.2f, 1}
                                        : Color{0.9f, 0.25f, 0.2f, 1};
    GameObject& seg = meter_part(s, "MeterSegment", Primitive::Cube,
                                 {-0.27f * std::sin(rad), 0.27f * std::cos(rad), 0.01f},
                                 {0.026f, 0.075f, 0.01f}, c, meter);
    seg.transform().set_local_euler_angles({0, 0, static_cast<float>(a)});
  }
  GameObject& p = s.create("NeedlePivot", &meter);
  meter_part(s, "NeedleEdge", Primitive::Cube, {0, 0.14f, 0.002f}, {0.04f, 0.29f, 0.006f},
             {0.1f, 0.1f, 0.14f, 1}, p);
  meter_part(s, "Needle", Primitive::Cube, {0, 0.14f, 0}, {0.028f, 0.28f, 0.008f}, Palette::kWhite, p);
  s.create("NeedleTip", &p).transform().set_local_position({0, 0.28f, 0});
  meter_part(s, "NeedleHub", Primitive::Sphere, {0, 0, 0}, {0.07f, 0.07f, 0.04f}, Palette::kGold, p);
  meter.set_active(false);
  pivot = &p;
  return meter;
}

GameObject& floor_letter(Scene& s, const std::string& name, const std::string& label, Color c,
                         Vec3 pos) {
  GameObject& mark = make_prop(s, name, Primitive::Card, pos, {0.16f, 0.2f, 0.16f}, c);
  auto& text = s.create(name + "Label", &mark).add_component<WorldText>();
  text.text = label;
  text.size = 0.06f;
  // White on the coloured square: the word reads where its own colour would vanish into it.
  text.color = Palette::kWhite;
  text.game_object().transform().set_local_position({0, 0.3f, 0});
  mark.set_active(false);
  return mark;
}

}  // namespace

void build_slap_scene(Scene& s) {
  // The duel's camera views are placed in this rig's frame. Turned 20 degrees about the card's
  // spot, each view still frames the card, but the player's back no longer stands between the
  // idle view and the rival, and the rival no longer hides the flying card in the character view.
  GameObject& rig = s.create("CameraRig");
  rig.transform().set_euler_angles({0, -20, 0});
  // Scaled up by half about the card's spot: every view keeps its aim at the card, from farther
  // out, so the idle view stands above and behind the player's head instead of in it.
  rig.transform().set_local_scale({1.5f, 1.5f, 1.5f});
  GameObject& camera = make_camera(s, {0, 3.4f, -4.6f}, {28, 0, 0}, {0.62f, 0.8f, 0.95f, 1});
  camera.transform().set_parent(&rig.transform(), false);
  slap::build_yard(s);

  GameObject& managers = s.create("GameManager");
  auto& gm = managers.add_component<game::SlapGameManager>();
  auto& cameras = s.create("CameraPositions").add_component<game::SlapCameraPositions>();
  auto& anims = s.create("AnimationManager").add_component<game::SlapAnimationManager>();
  GameObject& sounds_root = s.create("Sounds");
  auto& sounds = sounds_root.add_component<game::SlapSoundManager>();
  auto& ads = s.create("AdManager").add_component<game::AdManager>();

  slap::Duelist player = slap::build_player(s);
  slap::Duelist rival = slap::build_rival(s);
  // Each face answers the other's fortune: slapped or paying out looks scared, the other grins.
  Animator& player_moves = *player.figure.animator;
  Animator& rival_moves = *rival.figure.animator;
  if (player.figure.face)
    player.figure.face->mood = figure::mood_against(player_moves, rival_moves, "GetSlapped", "GiveMoney");
  if (rival.figure.face)
    rival.figure.face->mood = figure::mood_against(rival_moves, player_moves, "GiveMoney", "GetSlapped");

  GameObject& cardParent = s.create("CardParent");
  GameObject& red = paper_card(s, "RedLetter3D", {0.86f, 0.2f, 0.2f, 1}, {-0.3f, 0.02f, -0.5f}, cardParent);
  GameObject& blue = paper_card(s, "BlueLetter3D", {0.16f, 0.36f, 0.86f, 1}, {0.3f, 0.02f, -0.5f}, cardParent);

  GameObject& bag = make_prop(s, "Bag", Primitive::Sphere, {0.6f, 0.2f, 1.05f}, {0.36f, 0.42f, 0.36f},
                         {0.6f, 0.42f, 0.24f, 1});
  make_prop(s, "BagTie", Primitive::Cylinder, {0, 0.5f, 0}, {0.35f, 0.12f, 0.35f}, {0.45f, 0.3f, 0.15f, 1}, &bag);
  GameObject& money = make_prop(s, "Money", Primitive::Card, {0, 1, 0.78f}, {0.16f, 1, 0.08f},
                           {0.35f, 0.75f, 0.35f, 1});
  make_prop(s, "MoneyBand", Primitive::Card, {0, 0.006f, 0}, {0.2f, 1, 1.02f}, {0.95f, 0.95f, 0.85f, 1}, &money);
  money.set_active(false);
  GameObject& redFloor = floor_letter(s, "RedFloorLetter", "Red", {0.86f, 0.2f, 0.2f, 1}, {-0.35f, 0.003f, 0.25f});
  GameObject& blueFloor = floor_letter(s, "BlueFloorLetter", "Blue", {0.16f, 0.36f, 0.86f, 1}, {0.35f, 0.003f, 0.25f});

  GameObject* pivot = nullptr;
  GameObject& meter = strength_meter(s, camera, pivot);

  Ref<game::SlapGameManager> g(&gm);
  Ref<game::SlapAnimationManager> a(&anims);
  Ref<game::AdManager> r(&ads);
  slap::Interface ui = slap::build_interface(s, [r] {
    // "Skip" watches the rewarded ad to skip the duel; it does nothing until the ad has loaded.
    if (r) r->SkipSlap();
  });
  Ref<GameObject> redButton(&ui.redLetter->game_object()), blueButton(&ui.blueLetter->game_object());
  Ref<GameObject> skipButton(ui.skip);
  ui.redLetter->add_listener([g] { if (g) g->RedLetterButton(); });
  ui.redLetter->add_listener([a, redButton] { if (a && redButton) a->GeneralButtonClick(*redButton); });
  ui.blueLetter->add_listener([g] { if (g) g->BlueLetterButton(); });
  ui.blueLetter->add_listener([a, blueButton] { if (a && blueButton) a->GeneralButtonClick(*blueButton); });
  ui.skip->get_component<Button>()->add_listener(
      [a, skipButton] { if (a && skipButton) a->GeneralButtonClick(*skipButton); });

  gm.mainCamera = Ref<GameObject>(&camera);
  gm.rndX = slap::kMarkerHalfWidth;
  gm.rndZ = slap::kMarkerHalfDepth;
  gm.bag = Ref<GameObject>(&bag);
  gm.spinParent = Ref<GameObject>(pivot);
  gm.rotateZValue = slap::kNeedleSwing;
  gm.rotateSpinSpeed = slap::kNeedleHalfSwingSeconds;
  gm.barObject = Ref<GameObject>(&meter);
  gm.letterButtons = Ref<GameObject>(ui.letterButtons);
  gm.redLetter = redButton;
  gm.blueLetter = blueButton;
  gm.blueFloorLetter = Ref<GameObject>(&blueFloor);
  gm.redFloorLetter = Ref<GameObject>(&redFloor);
  gm.redLetter3D = Ref<GameObject>(&red);
  gm.blueLetter3D = Ref<GameObject>(&blue);
  gm.playerAnimator = Ref<Animator>(player.figure.animator);
  gm.rivalAnimator = Ref<Animator>(rival.figure.animator);
  gm.playerHand = Ref<GameObject>(player.hand);
  gm.rivalHand = Ref<GameObject>(rival.hand);
  gm.playerHandParent = Ref<GameObject>(&cardParent);
  gm.player = Ref<GameObject>(player.figure.root);
  gm.money = Ref<GameObject>(&money);
  gm.alphaBG = Ref<Image>(ui.alphaBG);
  gm.skipButton = skipButton;
  gm.card = Ref<GameObject>(ui.card);

  cameras.mainCamera = Ref<GameObject>(&camera);
  anims.finger = Ref<GameObject>(ui.finger);
  anims.fingerBG = Ref<GameObject>(ui.fingerBG);

  sounds.buttonClick = sound_slot(s, sounds_root, "buttonClick", "click");
  sounds.slap = sound_slot(s, sounds_root, "slap", "slap");
  sounds.throwing = sound_slot(s, sounds_root, "throwing", "card");
  sounds.getSlap = sound_slot(s, sounds_root, "getSlap", "ouch");
  sounds.angry = sound_slot(s, sounds_root, "angry", "grunt");
  sounds.angry2 = sound_slot(s, sounds_root, "angry2", "grunt_angry");
  sounds.win = sound_slot(s, sounds_root, "win", "win");
  sounds.inGameMusic = music_slot(s, sounds_root, "inGameMusic", "music_duel");

  auto& outcome = ui.canvas->add_component<slap::ThrowOutcome>();
  outcome.manager = g;
  outcome.banner = Ref<GameObject>(ui.outcome);
  outcome.label = Ref<Text>(ui.outcomeText);
  outcome.back = Ref<Image>(ui.outcomeBack);
  outcome.music = sounds.inGameMusic;
  auto& turn = ui.canvas->add_component<slap::TurnChip>();
  turn.manager = g;
  turn.chip = Ref<GameObject>(ui.turn);
  turn.label = Ref<Text>(ui.turnText);
  turn.back = Ref<Image>(ui.turnBack);
  auto& close_up = ui.canvas->add_component<slap::WinCloseUp>();
  close_up.manager = g;
  if (GameObject* rival = s.find("Rival")) close_up.rival = Ref<Transform>(&rival->transform());
}

}  // namespace scenes
