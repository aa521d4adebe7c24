// The race's interface: counts and level at the top, the countdown over a dark backdrop, the
// race display (clock, red overlay, timer bar, head icon between its two marks), the start
// prompt, the joystick in the lower half, and the pause control with its panel.
#include "game/red_light/pause_panel.h"
#include "scenes/runner_parts.h"
#include "scenes/ui_kit.h"

namespace scenes::race {

using namespace recess;

namespace {

constexpr Color kRed{0.9f, 0.08f, 0.12f, 1};
constexpr Color kGreen{0.2f, 0.8f, 0.35f, 1};

// Anchored at a quarter of the height: on a 1920-high layout the centre sits at 480, and 480 each
// way covers 0 to 960, the lower half. The handle is a child of the base, so placing the base
// carries the handle with it.
Joystick& build_joystick(Scene& s, GameObject& canvas) {
  // The whole lower half of the screen answers; the base appears where the finger goes down.
  GameObject& area = make_rect(s, canvas, "Joystick", {0, 0}, {1080, 960}, {0.5f, 0.25f});
  GameObject& base = make_image(s, area, "JoystickBase", {0, 0}, {320, 320},
                                {1, 1, 1, 0.35f}, "ring").game_object();
  GameObject& handle = make_image(s, base, "JoystickHandle", {0, 0}, {150, 150},
                                  {1, 1, 1, 0.8f}, "knob").game_object();
  auto& j = area.add_component<Joystick>();
  // Just inside the base's half-width of 160.
  j.radius = 150;
  j.base = Ref<GameObject>(&base);
  j.handle = Ref<GameObject>(&handle);
  return j;
}

// The PausePanel component sits on the canvas object and its panel is a child, so the panel can be
// switched off without switching off the component that has to bring it back. At 20 this canvas
// ranks above the others here (0, 1 and 10).
void build_pause(Scene& s, GameObject& canvas, game::GameManager& manager) {
  GameObject& top = make_canvas(s, "PauseCanvas", 20);
  auto& pause = top.add_component<game::PausePanel>();
  GameObject& panel = make_rect(s, top, "PausePanel", {0, 0}, {1080, 1920});
  make_image(s, panel, "PauseShade", {0, 0}, {1080, 1920}, Palette::kShade);
  make_text(s, panel, "PauseTitle", "Paused", {0, 460}, {900, 200}, 130);
  // Each handler keeps its own copy of this Ref, because the local is gone by the time a button is
  // pressed, and tests it before calling.
  Ref<game::PausePanel> p(&pause);
  make_button(s, panel, "Resume", "Resume", {0, 150}, {620, 170}, Palette::kTeal,
              [p] { if (p) p->Resume(); });
  make_button(s, panel, "Restart", "Restart", {0, -70}, {620, 170}, Palette::kPink,
              [p] { if (p) p->Restart(); });
  make_button(s, panel, "NextLevel", "Next level", {0, -290}, {620, 170}, Palette::kGold,
              [p] { if (p) p->NextLevel(); });
  pause.panel = Ref<GameObject>(&panel);
  (void)manager;

  // Pinned to the top right corner: a centre 90 in from both edges, less the half-size of 65,
  // leaves a margin of 25.
  GameObject& corner = make_rect(s, canvas, "PauseCorner", {-90, -90}, {130, 130}, {1, 1});
  make_button(s, corner, "Pause", "II", {0, 0}, {130, 130}, Palette::kInk,
              [p] { if (p) p->Pause(); });
}

}  // namespace

// Builds the widgets and hands references to them to the manager and the doll, which must both
// exist already; only the joystick goes back to the caller, as a plain pointer to a component the
// scene holds.
Hud build_hud(Scene& s, game::GameManager& manager, game::Doll& doll) {
  Hud hud;
  GameObject& canvas = make_canvas(s, "Canvas", 0);
  hud.joystick = &build_joystick(s, canvas);

  // The race display: hidden until the race starts.
  GameObject& race = make_canvas(s, "InGameRuntimeCanvas", 1);
  manager.inGameRuntimeCanvas = Ref<Canvas>(race.get_component<Canvas>());
  GameObject& tint = make_rect(s, race, "RedTint", {0, 0}, {1080, 1920});
  // The group scales the alpha of what lies under it, so the overlay covers at most 0.38 even when
  // its own alpha reaches 1, and the field stays visible.
  tint.add_component<CanvasGroup>().alpha = 0.38f;
  Image& red = make_image(s, tint, "RedLight", {0, 0}, {1080, 1920}, kRed);
  red.color.a = 0;
  // The overlay fills the screen on a canvas above the joystick's, so it must let touches through.
  red.raycast_target = false;
  doll.redLight = Ref<Image>(&red);

  manager.timer = Ref<Text>(&make_text(s, race, "Timer", "01:30", {0, 800}, {500, 130}, 110));
  make_image(s, race, "TimerBarBack", {0, 660}, {820, 44}, {0, 0, 0, 0.45f}, "rounded");
  Image& bar = make_image(s, race, "TimerBar", {0, 660}, {800, 30}, kGreen, "rounded");
  bar.fill = Image::Fill::Horizontal;
  // The fill is a fraction of the width: 0 is empty, 0.5 would show 400 of the 800 units.
  bar.fill_amount = 0;
  doll.timerBar = Ref<Image>(&bar);
  Image& mark_red = make_image(s, race, "HeadMarkRed", {-400, 590}, {36, 36}, kRed, "dot");
  Image& mark_green = make_image(s, race, "HeadMarkGreen", {400, 590}, {36, 36}, kGreen, "dot");
  // Order matters: index 0 is the red mark at the bar's left end, index 1 the green one at its
  // right end. The head icon starts on the red mark.
  doll.headSavedPos = {Ref<UIRect>(mark_red.game_object().get_component<UIRect>()),
                       Ref<UIRect>(mark_green.game_object().get_component<UIRect>())};
  Image& head = make_image(s, race, "HeadIcon", {-400, 590}, {80, 80},
                           {0.98f, 0.82f, 0.68f, 1}, "circle");
  // A child of the icon, so it travels along; centred at 22 and 36 tall, it ends at 40, level with
  // the top of the 80-unit head.
  make_image(s, head.game_object(), "HeadIconHair", {0, 22}, {80, 36}, {0.12f, 0.08f, 0.06f, 1},
             "rounded");
  doll.headImage = Ref<UIRect>(head.game_object().get_component<UIRect>());

  // Always shown: the count and the level.
  manager.PlayerCounts = Ref<Text>(&make_text(s, canvas, "PlayerCounts", "Players\n0",
                                              {-380, 800}, {300, 200}, 58));
  make_text(s, canvas, "LevelCaption", "Level", {200, 845}, {260, 80}, 50);
  manager.Levelname = Ref<Text>(&make_text(s, canvas, "Levelname", "1", {200, 765}, {260, 100}, 84));

  GameObject& prompt = make_rect(s, canvas, "OnlyStart", {0, 120}, {1000, 420});
  make_image(s, prompt, "OnlyStartBack", {0, 0}, {900, 360}, Palette::kShade, "rounded");
  make_text(s, prompt, "OnlyStartTitle", "Hold to start", {0, 70}, {880, 150}, 110);
  make_text(s, prompt, "OnlyStartHint", "Run on green, freeze on red", {0, -70}, {880, 100}, 56,
            Palette::kGold);
  // The parent is handed over, so one switch covers the backing and both texts.
  manager.onlyStart = Ref<GameObject>(&prompt);

  GameObject& over = make_canvas(s, "CountdownCanvas", 10);
  Image& black = make_image(s, over, "BlackBg", {0, 0}, {1080, 1920}, {0, 0, 0, 0.7f});
  black.raycast_target = false;
  // Only the backdrop starts inactive; the countdown text is its sibling, not its child, and is
  // unaffected.
  black.game_object().set_active(false);
  manager.blackBg = Ref<Image>(&black);
  manager.countdown = Ref<Text>(&make_text(s, over, "Countdown", "", {0, 120}, {900, 400}, 300));

  build_pause(s, canvas, manager);
  return hud;
}

}  // namespace scenes::race
