// The shell's scenes: the opener ("Splash"), the end of the ring ("NewScenesComing") and the
// result screens ("Win", "Lose").
#include "engine/anim/animator_controller.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "scenes/figure.h"

#include <cmath>
#include "game/ads/mobile_notification_android.h"
#include "game/shell/finish_screen_set_up.h"
#include "game/shell/settings_panel.h"
#include "game/shell/splash_ui.h"
#include "scenes/scenes.h"
#include "scenes/props.h"
#include "scenes/ui_kit.h"

namespace scenes {

using namespace recess;

namespace {

// A playground backdrop shared by the shell scenes: sand, a wall and a few toys.
void playground(Scene& s) {
  make_camera(s, {0, 3.2f, -9}, {12, 0, 0}, {0.98f, 0.85f, 0.72f, 1});
  make_light(s, {50, -30, 0});
  make_prop(s, "Ground", Primitive::Plane, {0, 0, 0}, {3, 1, 3}, {0.93f, 0.78f, 0.55f, 1});
  make_prop(s, "Wall", Primitive::Cube, {0, 2.5f, 8}, {20, 5, 0.5f}, {0.95f, 0.55f, 0.6f, 1});
  make_prop(s, "Ball", Primitive::Sphere, {-2.5f, 0.5f, 1}, {1, 1, 1}, Palette::kTeal);
  make_prop(s, "Block", Primitive::Cube, {2.6f, 0.6f, 2}, {1.2f, 1.2f, 1.2f}, Palette::kGold);
  make_prop(s, "Pillar", Primitive::Cylinder, {3.8f, 1, 5}, {0.8f, 1, 0.8f}, Palette::kPink);
}

void opener(Scene& s, const std::string& title, const std::string& subtitle) {
  playground(s);
  GameObject& canvas = make_canvas(s, "Canvas");
  auto& ui = canvas.add_component<game::SplashUI>();
  make_text(s, canvas, "Title", title, {0, 520}, {1000, 260}, 190, Palette::kInk);
  make_text(s, canvas, "Subtitle", subtitle, {0, 330}, {1000, 120}, 64, Palette::kInk);
  Ref<game::SplashUI> r(&ui);
  make_button(s, canvas, "Play", "Play", {0, -520}, {560, 190}, Palette::kPink, [r] {
    if (r) r->splashOpener();
  });
}

// Builds the money prop that the "Win" screen copies: a banknote with a band that tumbles down
// and settles on the ground, so the copies heap up around the winner.
Template money_template() {
  return Template{[](Scene& s, GameObject* parent) -> GameObject& {
    // Each copy starts a little aside from the last, on a spiral, so the notes do not spawn
    // inside each other (the game's own draws decide only their turn).
    const float k = parent ? static_cast<float>(parent->child_count()) : 0.0f;
    const float r = 0.25f * std::sqrt(k);
    const Vec3 at{r * std::cos(k * 2.4f), 0.05f * k, r * std::sin(k * 2.4f)};
    GameObject& note = make_prop(s, "Money", Primitive::Card, at, {0.5f, 1, 0.25f},
                            {0.35f, 0.75f, 0.35f, 1}, parent);
    make_prop(s, "Band", Primitive::Card, {0, 0.012f, 0}, {0.18f, 1, 1.02f}, {0.95f, 0.95f, 0.85f, 1},
         &note);
    note.add_component<BoxCollider>().size = {1, 0.02f, 1};
    Rigidbody& body = note.add_component<Rigidbody>();
    body.mass = 0.05f;
    body.drag = 0.7f;  // paper drifts rather than drops: 70% of its speed lost per second
    return note;
  }};
}

// A figure on the result screen: dancing after a win, fallen after a loss.
void result_figure(Scene& s, bool won) {
  auto c = std::make_shared<AnimatorController>();
  c->add_state(won ? "Dance" : "Fallen", won ? figure::dance() : figure::death(0));
  figure::Style style;
  style.shirt = won ? Palette::kTeal : Color{0.45f, 0.45f, 0.5f, 1};
  figure::Figure f = figure::build(s, "Player", style, c);
  f.root->transform().set_position({0, 0, 1.5f});
  f.root->transform().set_euler_angles({0, 180, 0});
}

void result(Scene& s, bool won) {
  make_camera(s, {0, 3, -8}, {14, 0, 0},
              won ? Color{0.55f, 0.85f, 0.6f, 1} : Color{0.35f, 0.12f, 0.16f, 1});
  make_light(s, {50, -30, 0});
  GameObject& ground = make_prop(s, "Ground", Primitive::Plane, {0, 0, 0}, {3, 1, 3},
                            won ? Color{0.4f, 0.7f, 0.45f, 1} : Color{0.25f, 0.1f, 0.12f, 1});
  BoxCollider& floor = ground.add_component<BoxCollider>();
  floor.size = {10, 0.2f, 10};
  floor.center = {0, -0.1f, 0};
  result_figure(s, won);
  GameObject& spawn = s.create("MoneySpawnPos");
  spawn.transform().set_position({0, 4.5f, 1.2f});

  GameObject& canvas = make_canvas(s, "Canvas");
  auto& finish = canvas.add_component<game::FinishScreenSetUp>();
  finish.moneyObject = money_template();
  finish.moneySpawnPos = Ref<GameObject>(&spawn);
  make_text(s, canvas, "Result", won ? "You won!" : "You lost", {0, 600}, {1000, 240}, 160,
            Palette::kWhite);

  GameObject& panel = make_rect(s, canvas, "RestartPanel", {0, -480}, {1000, 520});
  auto& group = panel.add_component<CanvasGroup>();
  group.alpha = won ? 1.0f : 0.0f;
  finish.restartCanvas = Ref<CanvasGroup>(&group);
  Ref<game::FinishScreenSetUp> r(&finish);
  make_button(s, panel, "Next", "Next", {0, 90}, {560, 170}, Palette::kTeal, [r] {
    if (r) r->LoadNextScreen();
  });
  make_button(s, panel, "Replay", "Replay", {0, -130}, {560, 170}, Palette::kPink, [r] {
    if (r) r->LoadSameScreen();
  });
}

// The "Settings" control and its panel of switches, clear of "Play" so neither covers the other.
void settings_panel(Scene& s) {
  GameObject& canvas = make_canvas(s, "SettingsCanvas", 1);
  auto& settings = canvas.add_component<game::SettingsPanel>();
  Ref<game::SettingsPanel> r(&settings);
  make_button(s, canvas, "Settings", "Settings", {0, -780}, {420, 130}, Palette::kTeal, [r] {
    if (r) r->Open();
  });
  Image& panel = make_image(s, canvas, "SettingsPanel", {0, 40}, {900, 760}, Palette::kShade, "rounded");
  settings.panel = Ref<GameObject>(&panel.game_object());
  auto toggle = [&](const std::string& name, float y, void (game::SettingsPanel::*action)()) {
    Button& b = make_button(s, panel.game_object(), name, "", {0, y}, {640, 140}, Palette::kPink, [r, action] {
      if (r) ((*r).*action)();
    });
    return Ref<Text>(b.game_object().child(0)->get_component<Text>());
  };
  settings.soundLabel = toggle("SoundToggle", 260, &game::SettingsPanel::ToggleSound);
  settings.musicLabel = toggle("MusicToggle", 90, &game::SettingsPanel::ToggleMusic);
  settings.vibrationLabel = toggle("VibrationToggle", -80, &game::SettingsPanel::ToggleVibration);
  make_button(s, panel.game_object(), "SettingsClose", "Close", {0, -250}, {420, 130}, Palette::kTeal, [r] {
    if (r) r->Close();
  });
}

}  // namespace

void build_splash(Scene& s) {
  opener(s, "Recess", "five games, one playground");
  settings_panel(s);
  // Every launch passes the opener, so the reminders always count from the latest one.
  s.create("Notifications").add_component<game::MobileNotificationAndroid>();
}
void build_new_scenes_coming(Scene& s) { opener(s, "New games soon", "play the ring again"); }
void build_win(Scene& s) { result(s, true); }
void build_lose(Scene& s) { result(s, false); }

}  // namespace scenes
