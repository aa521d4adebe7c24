// The shell's scenes: the opener ("Splash"), the end of the ring ("NewScenesComing") and the
// result screens ("Win", "Lose").
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "scenes/common/figure.h"

#include <algorithm>
#include <cmath>
#include "game/ads/mobile_notification_android.h"
#include "game/shell/finish_screen_set_up.h"
#include "game/shell/ram_optimizer.h"
#include "game/shell/settings_panel.h"
#include "game/shell/splash_ui.h"
#include "scenes/scenes.h"
#include "scenes/common/props.h"
#include "scenes/common/sound_slot.h"
#include "scenes/shell/switch_look.h"
#include "scenes/common/ui_kit.h"

namespace scenes {

using namespace recess;

namespace {

// The playground the shell scenes stand in: sand in a park, a painted wall, trees, a bench and a
// fence; `sky` is the camera's background.
void playground(Scene& s, Color sky, Color ground, float pitch = 12) {
  make_camera(s, {0, 3.2f, -9}, {pitch, 0, 0}, sky);
  make_light(s, {50, -30, 0});
  paint(make_scenery(s, "Park", Primitive::Plane, {0, -0.02f, 10}, {8, 1, 8}, {0.5f, 0.74f, 0.38f, 1}),
        Pattern::Grain, {0.42f, 0.64f, 0.3f, 1}, 1.2f);
  paint(make_prop(s, "Ground", Primitive::Plane, {0, 0, 0}, {3, 1, 3}, ground), Pattern::Grain,
        {ground.r * 0.88f, ground.g * 0.84f, ground.b * 0.78f, 1}, 0.5f);
  paint(make_prop(s, "Wall", Primitive::Cube, {0, 2, 8}, {20, 4, 0.5f}, {0.95f, 0.55f, 0.6f, 1}), Pattern::Tiles,
        {0.85f, 0.47f, 0.52f, 1}, 1.2f);
  make_scenery(s, "WallCap", Primitive::Cube, {0, 4.05f, 8}, {20.2f, 0.16f, 0.7f}, {0.99f, 0.86f, 0.8f, 1});
  props::mural(s, "Mural", {{0, 0.3f, 7.73f}, 0, 1, false}, 12, 3.4f);
  props::tree(s, "Tree", {{-6, 0, 6.5f}, 0, 1.2f}, 0);
  props::tree(s, "Tree", {{6.5f, 0, 7}, 0, 1.4f}, 1);
  props::bush(s, "Bush", {{4.6f, 0, 6.8f}}, 2);
  props::bench(s, "Bench", {{-3.6f, 0, 6.6f}, 180, 1, true}, {0.35f, 0.55f, 0.85f, 1});
  props::lamp(s, "Lamp", {{-5, 0, 4.5f}});
  props::fence(s, "Fence", {{-9, 0, 0}, -90, 1, false}, 8, {0.98f, 0.96f, 0.9f, 1});
  make_prop(s, "Ball", Primitive::Sphere, {-2.8f, 0.4f, 0.8f}, {0.8f, 0.8f, 0.8f}, Palette::kTeal);
  make_scenery(s, "BallStripe", Primitive::Sphere, {-2.8f, 0.4f, 0.8f}, {0.81f, 0.24f, 0.81f}, Palette::kWhite);
}

// The opener's cast at play: the player and a friend jumping for joy, a guard looking on and the
// doll at the back of the yard.
void cast(Scene& s) {
  auto dancing = std::make_shared<AnimatorController>();
  dancing->add_state("Dance", figure::dance());
  auto standing = std::make_shared<AnimatorController>();
  standing->add_state("Idle", figure::idle());
  figure::Style you;
  you.shirt = you.trousers = Palette::kPink;
  you.hair = figure::Hair::Cap;
  you.hair_color = Palette::kGold;
  figure::Figure a = figure::build(s, "Dancer", you, dancing);
  a.root->transform().set_position({-0.9f, 0, -3.2f});
  a.root->transform().set_euler_angles({0, 165, 0});
  a.face->set_expression(figure::Expression::Happy);
  figure::Style friend_look;
  friend_look.hair = figure::Hair::Pigtails;
  friend_look.skin = {0.86f, 0.64f, 0.48f, 1};
  figure::Figure b = figure::build(s, "Friend", friend_look, dancing);
  b.root->transform().set_position({1.0f, 0, -2.4f});
  b.root->transform().set_euler_angles({0, 200, 0});
  b.face->set_expression(figure::Expression::Happy);
  figure::Style guard;
  guard.outfit = figure::Outfit::Overalls;
  guard.mask = figure::MaskShape::Circle;
  guard.shirt = guard.trousers = {0.93f, 0.22f, 0.4f, 1};
  figure::Figure g = figure::build(s, "Guard", guard, standing);
  g.root->transform().set_position({2.9f, 0, 0.5f});
  g.root->transform().set_euler_angles({0, 200, 0});
  figure::Figure d = figure::build(s, "Doll", figure::doll_style(3.0f));
  d.root->transform().set_position({-3.3f, 0, 3.2f});
  d.root->transform().set_euler_angles({0, 180, 0});
}

// The shell screens' sounds: their music, and the click of their controls (a click that loads
// another scene plays on over it).
Ref<AudioSource> shell_sounds(Scene& s) {
  GameObject& sounds = s.create("Sounds");
  music_slot(s, sounds, "Music", "music_menu");
  return sound_slot(s, sounds, "ButtonClick", "click");
}

// A control's action with the click before it.
std::function<void()> clicked(Ref<AudioSource> click, std::function<void()> action) {
  return [click, action] {
    if (click) click->play();
    action();
  };
}

Ref<AudioSource> opener(Scene& s, const std::string& title, const std::string& subtitle) {
  playground(s, {0.55f, 0.8f, 0.98f, 1}, {0.95f, 0.82f, 0.6f, 1});
  cast(s);
  const Ref<AudioSource> click = shell_sounds(s);
  GameObject& canvas = make_canvas(s, "Canvas");
  auto& ui = canvas.add_component<game::SplashUI>();
  // Laid out for portrait; on a landscape screen the whole column shrinks to fit the height.
  GameObject& layout = fit(make_rect(s, canvas, "Layout", {0, 0}, {1080, 1920}));
  // The name in big letters on a sticker: ink over a white cut-out edge on a gold plate. One
  // line inside the plate, whatever the title: a bold letter of this face is about 0.55 of its
  // size wide on average, so the size follows the letter count, up to 230.
  const float title_size = std::min(230.0f, 820.0f / (0.55f * static_cast<float>(title.size())));
  make_image(s, layout, "TitlePlate", {0, 560}, {940, 330}, Palette::kGold, "rounded");
  make_image(s, layout, "TitleEdge", {0, 560}, {900, 290}, {1, 0.93f, 0.6f, 1}, "rounded");
  Text& edge = make_text(s, layout, "TitleShadow", title, {6, 548}, {1000, 300}, title_size,
                         Palette::kWhite);
  edge.bold = true;
  Text& name = make_text(s, layout, "Title", title, {0, 560}, {1000, 300}, title_size, Palette::kInk);
  name.bold = true;
  make_image(s, layout, "SubtitleRibbon", {0, 340}, {760, 110}, Palette::kTeal, "rounded");
  make_text(s, layout, "Subtitle", subtitle, {0, 340}, {1000, 110}, 60, Palette::kWhite);
  Ref<game::SplashUI> r(&ui);
  make_button(s, layout, "Play", "Play", {0, -520}, {560, 190}, Palette::kPink, clicked(click, [r] {
    if (r) r->splashOpener();
  }));
  return click;
}

// Builds the money prop that the "Win" screen copies: a banknote with a band that tumbles down
// and settles on the ground, so the copies heap up around the winner.
Template money_template() {
  return Template{[](Scene& s, GameObject* parent) -> GameObject& {
    // Each copy starts a little aside from the last, on a spiral, so the notes do not spawn
    // inside each other (the game's own draws decide only their turn).
    const float k = parent ? static_cast<float>(parent->child_count()) : 0.0f;
    const float r = 0.25f * std::sqrt(k);
    const Vec3 at{r * std::cos(k * 2.4f), 0.02f * k, r * std::sin(k * 2.4f)};
    GameObject& note = make_prop(s, "Money", Primitive::Card, at, {0.5f, 1, 0.25f},
                            {0.35f, 0.75f, 0.35f, 1}, parent);
    make_prop(s, "Band", Primitive::Card, {0, 0.012f, 0}, {0.18f, 1, 1.02f}, {0.95f, 0.95f, 0.85f, 1},
         &note);
    note.add_component<BoxCollider>().size = {1, 0.02f, 1};
    Rigidbody& body = note.add_component<Rigidbody>();
    body.mass = 0.05f;
    body.drag = 0.7f;  // paper drifts rather than drops: 70% of its speed lost per second
    // Each note that appears rustles onto the heap with a faint ring.
    AudioSource& rustle = note.add_component<AudioSource>();
    rustle.clip = "banknote";
    rustle.play_on_awake = true;
    return note;
  }};
}

// The player on the result screen: dancing with a grin after a win; after a loss, head hung and
// shoulders dropped, with a dismayed face.
void result_figure(Scene& s, bool won) {
  auto c = std::make_shared<AnimatorController>();
  c->add_state(won ? "Dance" : "Sad", won ? figure::dance() : make_clip("sad", 2.4f, true, [](float t, Pose& p) {
    const float w = std::sin(6.2831853f * t);
    p.rotate("Head", {24 + 3 * w, 8 * w, 0});
    p.rotate("Hips", {10, 0, 2 * w});
    p.move("Hips", {0, -0.03f, 0});
    p.rotate("ArmL", {-8, 0, 6});
    p.rotate("ArmR", {-8, 0, -6});
  }));
  figure::Style style;
  style.shirt = style.trousers = won ? Palette::kPink : Color{0.55f, 0.4f, 0.5f, 1};
  style.hair = figure::Hair::Cap;
  style.hair_color = Palette::kGold;
  figure::Figure f = figure::build(s, "Player", style, c);
  f.root->transform().set_position({0, 0, -3});
  f.root->transform().set_euler_angles({0, 180, 0});
  f.face->set_expression(won ? figure::Expression::Happy : figure::Expression::Scared);
  // The winner is solid to the falling money: the notes land on the head and shoulders and slide
  // off into the heap instead of falling through the body.
  CapsuleCollider& body = f.root->add_component<CapsuleCollider>();
  body.radius = 0.4f;
  body.height = 1.8f;
  body.center = {0, 0.9f, 0};
}

void result(Scene& s, bool won) {
  playground(s, won ? Color{0.6f, 0.85f, 0.98f, 1} : Color{0.42f, 0.4f, 0.55f, 1},
             won ? Color{0.95f, 0.82f, 0.6f, 1} : Color{0.7f, 0.6f, 0.55f, 1}, 22);
  if (won)
    props::bunting(s, "Bunting", {-5, 3.8f, 2}, {5, 3.8f, 2});
  GameObject& ground = *s.find("Ground");
  BoxCollider& floor = ground.add_component<BoxCollider>();
  floor.size = {10, 0.2f, 10};
  floor.center = {0, -0.1f, 0};
  result_figure(s, won);
  const Ref<AudioSource> click = shell_sounds(s);
  GameObject& spawn = s.create("MoneySpawnPos");
  spawn.transform().set_position({0, 4.5f, -3.3f});

  GameObject& canvas = make_canvas(s, "Canvas");
  auto& finish = canvas.add_component<game::FinishScreenSetUp>();
  finish.moneyObject = money_template();
  finish.moneySpawnPos = Ref<GameObject>(&spawn);
  GameObject& layout = fit(make_rect(s, canvas, "Layout", {0, 0}, {1080, 1920}));
  // White on a dark chip: the sky and the bunting behind it are pale.
  make_image(s, layout, "ResultChip", {0, 640}, {820, 230}, {0.12f, 0.12f, 0.16f, 0.72f}, "rounded");
  make_text(s, layout, "Result", won ? "You won!" : "You lost", {0, 640}, {1000, 240}, 160,
            Palette::kWhite);

  GameObject& panel = make_rect(s, layout, "RestartPanel", {0, -480}, {1000, 520});
  auto& group = panel.add_component<CanvasGroup>();
  group.alpha = won ? 1.0f : 0.0f;
  finish.restartCanvas = Ref<CanvasGroup>(&group);
  Ref<game::FinishScreenSetUp> r(&finish);
  make_button(s, panel, "Next", "Next", {0, 90}, {560, 170}, Palette::kTeal, clicked(click, [r] {
    if (r) r->LoadNextScreen();
  }));
  make_button(s, panel, "Replay", "Replay", {0, -130}, {560, 170}, Palette::kPink, clicked(click, [r] {
    if (r) r->LoadSameScreen();
  }));
}

// The "Settings" control and its panel of switches, clear of "Play" so neither covers the other.
void settings_panel(Scene& s, const Ref<AudioSource>& click) {
  GameObject& canvas = make_canvas(s, "SettingsCanvas", 1);
  auto& settings = canvas.add_component<game::SettingsPanel>();
  Ref<game::SettingsPanel> r(&settings);
  GameObject& layout = fit(make_rect(s, canvas, "SettingsLayout", {0, 0}, {1080, 1920}));
  make_button(s, layout, "Settings", "Settings", {0, -780}, {420, 130}, Palette::kTeal, clicked(click, [r] {
    if (r) r->Open();
  }));
  // Opaque and titled, so that nothing behind it reads through.
  // Between the subtitle and "Play", covering neither them nor the title.
  Image& panel = make_image(s, layout, "SettingsPanel", {0, -60}, {900, 660},
                            {0.14f, 0.15f, 0.2f, 1}, "rounded");
  settings.panel = Ref<GameObject>(&panel.game_object());
  make_text(s, panel.game_object(), "SettingsTitle", "Settings", {0, 262}, {800, 100}, 68);
  auto& look = canvas.add_component<SwitchLook>();
  auto toggle = [&](const std::string& name, float y, void (game::SettingsPanel::*action)()) {
    Button& b = make_button(s, panel.game_object(), name, "", {0, y}, {760, 126},
                            {0.24f, 0.26f, 0.33f, 1}, clicked(click, [r, action] {
      if (r) ((*r).*action)();
    }));
    Text* label = b.game_object().child(0)->get_component<Text>();
    label->game_object().transform().set_local_position({-90, 0, 0});
    label->get_component<UIRect>()->size = {520, 126};
    label->align = TextAlign::Left;
    // A switch at the right end: green with the knob to the right when on, grey with the knob
    // to the left when off.
    Image& track = make_image(s, b.game_object(), name + "Track", {280, 0}, {150, 76},
                              {0.5f, 0.5f, 0.55f, 1}, "rounded");
    track.raycast_target = false;
    Image& knob = make_image(s, track.game_object(), name + "Knob", {-36, 0}, {64, 64},
                             Palette::kWhite, "circle");
    knob.raycast_target = false;
    look.switches.push_back({Ref<Text>(label), Ref<Image>(&track), Ref<GameObject>(&knob.game_object())});
    return Ref<Text>(label);
  };
  settings.soundLabel = toggle("SoundToggle", 135, &game::SettingsPanel::ToggleSound);
  settings.musicLabel = toggle("MusicToggle", 0, &game::SettingsPanel::ToggleMusic);
  settings.vibrationLabel = toggle("VibrationToggle", -135, &game::SettingsPanel::ToggleVibration);
  make_button(s, panel.game_object(), "SettingsClose", "Close", {0, -265}, {420, 106}, Palette::kTeal, clicked(click, [r] {
    if (r) r->Close();
  }));
}

}  // namespace

void build_splash(Scene& s) {
  settings_panel(s, opener(s, "Recess", "five games, one playground"));
  // Every launch passes the opener, so the reminders always count from the latest one, and the
  // quality level is chosen from the device's memory before any game is drawn.
  s.create("Notifications").add_component<game::MobileNotificationAndroid>();
  s.create("RamOptimizer").add_component<game::RamOptimizer>();
}
void build_new_scenes_coming(Scene& s) { opener(s, "New games soon", "play the ring again"); }
void build_win(Scene& s) { result(s, true); }
void build_lose(Scene& s) { result(s, false); }

}  // namespace scenes
