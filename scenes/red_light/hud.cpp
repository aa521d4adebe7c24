// The race's interface: counts and level at the top, the countdown over a dark backdrop, the
// race display (clock, red overlay, timer bar, head icon between its two marks), the start
// prompt, the joystick in the lower half, and the pause control with its panel.
#include "game/red_light/pause_panel.h"
#include "scenes/red_light/parts.h"
#include "scenes/common/orientation_layout.h"
#include "scenes/common/ui_kit.h"

namespace scenes::race {

using namespace recess;

namespace {

constexpr Color kRed{0.9f, 0.08f, 0.12f, 1};
constexpr Color kGreen{0.2f, 0.8f, 0.35f, 1};
// The displays' chips are opaque: a cloud or the doll passing behind would show through.
constexpr float kChipAlpha = 1;

Joystick& build_joystick(Scene& s, GameObject& canvas) {
  // The whole lower half of the screen answers; the base appears where the finger goes down.
  GameObject& area = make_rect(s, canvas, "Joystick", {0, 0}, {1080, 960}, {0.5f, 0.25f});
  // In landscape the lower half is as wide as the screen.
  area.get_component<UIRect>()->size = {1920, 960};
  GameObject& base = make_image(s, area, "JoystickBase", {0, 0}, {320, 320},
                                {1, 1, 1, 0.35f}, "ring").game_object();
  // See-through, so that the runner the thumb's ring may lie over still shows (its own mark is
  // drawn over the joystick).
  GameObject& handle = make_image(s, base, "JoystickHandle", {0, 0}, {150, 150},
                                  {1, 1, 1, 0.45f}, "knob").game_object();
  auto& j = area.add_component<Joystick>();
  j.radius = 150;
  j.base = Ref<GameObject>(&base);
  j.handle = Ref<GameObject>(&handle);
  return j;
}

void build_pause(Scene& s, GameObject& canvas) {
  GameObject& top = make_canvas(s, "PauseCanvas", 20);
  auto& pause = top.add_component<game::PausePanel>();
  GameObject& panel = stretch(make_rect(s, top, "PausePanel", {0, 0}, {1080, 1920}));
  stretch(make_image(s, panel, "PauseShade", {0, 0}, {1080, 1920}, {0, 0, 0, 0.72f}).game_object());
  GameObject& box = fit(make_rect(s, panel, "PauseBox", {0, 0}, {900, 1040}));
  make_text(s, box, "PauseTitle", "Paused", {0, 400}, {900, 200}, 130);
  Ref<game::PausePanel> p(&pause);
  make_button(s, box, "Resume", "Resume", {0, 150}, {620, 170}, Palette::kTeal,
              [p] { if (p) p->Resume(); });
  make_button(s, box, "Restart", "Restart", {0, -70}, {620, 170}, Palette::kPink,
              [p] { if (p) p->Restart(); });
  Button& next = make_button(s, box, "NextLevel", "Next level", {0, -290}, {620, 170},
                             Palette::kGold, [p] { if (p) p->NextLevel(); });
  next.game_object().child(0)->get_component<Text>()->color = Palette::kInk;  // dark on gold
  pause.panel = Ref<GameObject>(&panel);

  GameObject& corner = make_rect(s, canvas, "PauseCorner", {-90, -90}, {130, 130}, {1, 1});
  make_button(s, corner, "Pause", "II", {0, 0}, {130, 130}, Palette::kInk,
              [p] { if (p) p->Pause(); });
}

// Shows its objects while the red overlay is up.
class ShownWhileRed : public Component {
 public:
  Ref<Image> light;
  std::vector<Ref<GameObject>> shown;
  void update() override {
    const Image* l = light.get();
    const bool on = l && l->color.a > 0.5f;
    for (auto& r : shown)
      if (GameObject* o = r.get(); o && o->active_self() != on) o->set_active(on);
  }
};

// A figure's head and shoulders beside the count, so the number reads as runners left.
void person_icon(Scene& s, GameObject& parent, Vec2 at) {
  make_image(s, parent, "CountIconHead", at + Vec2{0, 26}, {40, 40}, Palette::kWhite, "circle")
      .raycast_target = false;
  make_image(s, parent, "CountIconBody", at + Vec2{0, -22}, {62, 50}, Palette::kWhite, "rounded")
      .raycast_target = false;
}

}  // namespace

Hud build_hud(Scene& s, game::GameManager& manager, game::Doll& doll) {
  Hud hud;
  GameObject& canvas = make_canvas(s, "Canvas", 0);
  hud.joystick = &build_joystick(s, canvas);

  // The race display: hidden until the race starts. The red overlay is a canvas of its own drawn
  // first, so every label and icon stays on top of it.
  GameObject& race = make_canvas(s, "InGameRuntimeCanvas", 1);
  manager.inGameRuntimeCanvas = Ref<Canvas>(race.get_component<Canvas>());
  GameObject& under = s.create("RedTintCanvas", &race);
  under.add_component<Canvas>().sort_order = -10;
  GameObject& tint = stretch(make_rect(s, under, "RedTint", {0, 0}, {1080, 1920}));
  tint.add_component<CanvasGroup>().alpha = 0.38f;
  Image& red = make_image(s, tint, "RedLight", {0, 0}, {1080, 1920}, kRed);
  stretch(red.game_object());
  red.color.a = 0;
  red.raycast_target = false;
  doll.redLight = Ref<Image>(&red);

  // Top row, pinned to the top edge: the clock in the middle on its own chip, the timer bar with
  // the head icon sliding from the go mark (a round green dot) to the stop mark (a red square
  // with a bar), so the light reads by shape as well as by colour.
  GameObject& clock = pin(make_chip(s, race, "TimerChip", {0, 0}, {360, 140}, kChipAlpha).game_object(),
                          {0.5f, 1}, {0, -110});
  manager.timer = Ref<Text>(&make_text(s, clock, "Timer", "01:30", {0, 0}, {360, 130}, 100));
  GameObject& track = make_rect(s, race, "HeadTrack", {0, 0}, {760, 150});
  pin(track, {0.5f, 1}, {0, -280});
  make_image(s, track, "TimerBarBack", {0, 40}, {660, 44}, {0, 0, 0, 0.5f}, "rounded");
  Image& bar = make_image(s, track, "TimerBar", {0, 40}, {640, 30}, kGreen, "rounded");
  bar.fill = Image::Fill::Horizontal;
  bar.fill_amount = 0;
  doll.timerBar = Ref<Image>(&bar);
  Image& mark_red = make_image(s, track, "HeadMarkRed", {-320, -30}, {56, 56}, kRed, "");
  make_image(s, mark_red.game_object(), "StopBar", {0, 0}, {36, 10}, Palette::kWhite, "");
  Image& mark_green = make_image(s, track, "HeadMarkGreen", {320, -30}, {60, 60}, kGreen, "dot");
  make_image(s, mark_green.game_object(), "GoRing", {0, 0}, {40, 40}, Palette::kWhite, "ring");
  doll.headSavedPos = {Ref<UIRect>(mark_red.game_object().get_component<UIRect>()),
                       Ref<UIRect>(mark_green.game_object().get_component<UIRect>())};
  Image& head = make_image(s, track, "HeadIcon", {-320, -30}, {80, 80},
                           {0.98f, 0.82f, 0.68f, 1}, "circle");
  make_image(s, head.game_object(), "HeadIconHair", {0, 22}, {80, 36}, {0.12f, 0.08f, 0.06f, 1},
             "rounded");
  doll.headImage = Ref<UIRect>(head.game_object().get_component<UIRect>());

  // Always shown: the count of runners left (top left, with a figure icon) and the level (top
  // right, under the pause control), each on a chip of its own.
  GameObject& count = pin(make_chip(s, canvas, "CountChip", {0, 0}, {300, 150}, kChipAlpha).game_object(),
                          {0, 1}, {180, -110});
  person_icon(s, count, {-100, 0});
  Text& players = make_text(s, count, "PlayerCounts", "Players\n0", {45, 0}, {210, 140}, 48);
  manager.PlayerCounts = Ref<Text>(&players);
  GameObject& level = pin(make_chip(s, canvas, "LevelChip", {0, 0}, {180, 150}, kChipAlpha).game_object(),
                          {1, 1}, {-105, -260});
  make_text(s, level, "LevelCaption", "Level", {0, 42}, {170, 60}, 42);
  manager.Levelname = Ref<Text>(&make_text(s, level, "Levelname", "1", {0, -30}, {170, 80}, 62));

  GameObject& prompt = make_rect(s, canvas, "OnlyStart", {0, 120}, {1000, 420});
  make_image(s, prompt, "OnlyStartBack", {0, 0}, {900, 360}, {0, 0, 0, 0.65f}, "rounded");
  make_text(s, prompt, "OnlyStartTitle", "Hold to start", {0, 70}, {880, 150}, 110);
  make_text(s, prompt, "OnlyStartHint", "Run on green, freeze on red", {0, -70}, {880, 100}, 56,
            Palette::kGold);
  manager.onlyStart = Ref<GameObject>(&prompt);

  // What the runners' outlines mean, shown while the doll watches: a still runner glows green,
  // one caught moving red.
  GameObject& legend = make_rect(s, race, "OutlineLegend", {0, 0}, {760, 86});
  pin(legend, {0.5f, 1}, {0, -420});
  // See-through: the doll's head may stand behind it as the runner nears her.
  make_chip(s, legend, "OutlineLegendChip", {0, 0}, {760, 86}, 0.45f);
  make_text(s, legend, "OutlineLegendSafe", "Green: still", {-190, 0}, {360, 80}, 44, kGreen);
  make_text(s, legend, "OutlineLegendCaught", "Red: caught", {190, 0}, {360, 80}, 44, {1, 0.35f, 0.35f, 1});
  auto& show = legend.add_component<ShownWhileRed>();
  show.light = Ref<Image>(&red);
  for (int i = 0; i < 3; ++i) show.shown.emplace_back(legend.child(i));

  GameObject& over = make_canvas(s, "CountdownCanvas", 10);
  Image& black = make_image(s, over, "BlackBg", {0, 0}, {1080, 1920}, {0, 0, 0, 0.7f});
  stretch(black.game_object());
  black.raycast_target = false;
  black.game_object().set_active(false);
  manager.blackBg = Ref<Image>(&black);
  manager.countdown = Ref<Text>(&make_text(s, over, "Countdown", "", {0, 120}, {900, 400}, 300));

  // On a wide screen the clock and the light's track stand at the left, clear of the doll.
  auto& wide = canvas.add_component<OrientationLayout>();
  wide.add(clock, {{0, 1}, {540, -110}});
  wide.add(track, {{0, 1}, {450, -255}});
  wide.add(legend, {{0, 1}, {450, -390}});
  // On a wide screen the start prompt stands at the left, over the crowd's side: clear of the
  // doll above and of the user's runner in the middle.
  wide.add(prompt, {{0, 0.5f}, {470, -60}});

  build_pause(s, canvas);
  return hud;
}

}  // namespace scenes::race
