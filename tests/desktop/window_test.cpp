// The window end to end, under a display server (xvfb-run -a, Mesa's software renderer): the
// opener scene drawn with its title and "Play" control, a 3D scene with CJK labels on screen
// and in the world, and the focus pause stopping game time whatever the time scale.
// Without a display these skip.
#include "app/desktop/desktop.h"

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/fx/particles.h"
#include "engine/scene/camera.h"
#include "engine/loop/driver_hooks.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "scenes/scenes.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

namespace {

using namespace recess;

struct Png {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  // x, y in screen pixels with the origin bottom-left, as the engine counts them.
  const unsigned char* at(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3];
  }
  // Share of pixels inside the rectangle for which the predicate holds.
  double share(const ScreenRect& r, const std::function<bool(const unsigned char*)>& f) const {
    int hits = 0, all = 0;
    for (int y = static_cast<int>(r.center.y - r.size.y / 2); y < static_cast<int>(r.center.y + r.size.y / 2); ++y)
      for (int x = static_cast<int>(r.center.x - r.size.x / 2); x < static_cast<int>(r.center.x + r.size.x / 2); ++x) {
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        ++all;
        hits += f(at(x, y)) ? 1 : 0;
      }
    return all ? static_cast<double>(hits) / all : 0;
  }
};

Png load_png(const std::string& file) {
  Png p;
  int n = 0;
  unsigned char* data = stbi_load(file.c_str(), &p.w, &p.h, &n, 3);
  if (data) {
    p.rgb.assign(data, data + static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h) * 3);
    stbi_image_free(data);
  }
  return p;
}

bool near(const unsigned char* px, Color c, int tolerance) {
  const float ch[3] = {c.r, c.g, c.b};
  for (int i = 0; i < 3; ++i)
    if (std::abs(px[i] - static_cast<int>(ch[i] * 255 + 0.5f)) > tolerance) return false;
  return true;
}

// The display's own focus changes (a window of an earlier run handing focus back to the root, or
// none) are the window manager's, not the tests': a real focus loss before the first frame would
// hold the game paused. Only the focus events a test pushes itself, which name no window, reach
// the game.
int only_pushed_focus_events(void*, SDL_Event* e) {
  const bool focus = e->type == SDL_WINDOWEVENT && (e->window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                                    e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
  return focus && e->window.windowID != 0 ? 0 : 1;
}

// One run in the window with these options, on the scene loaded, and no script or trace.
int play(const app::Options& o) {
  app::Run run(o, {}, nullptr);
  return app::run_desktop(run);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!app::display_available()) GTEST_SKIP() << "no display: run through xvfb-run -a";
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    shot = (std::filesystem::temp_directory_path() /
            ("recess-" + std::to_string(getpid()) + "-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png"))
               .string();
    std::filesystem::remove(shot);
    Time::reset();
    SDL_SetEventFilter(&only_pushed_focus_events, nullptr);
  }
  void TearDown() override {
    SDL_SetEventFilter(nullptr, nullptr);
    SceneManager::get().unload();
    std::filesystem::remove(shot);
  }

  Png run_and_shoot(double at, double seconds) {
    app::Options o;
    o.screenshot_file = shot;
    o.screenshot_at = at;
    o.seconds = seconds;
    EXPECT_EQ(play(o), 0);
    Png p = load_png(shot);
    EXPECT_EQ(p.w, Screen::width());
    EXPECT_EQ(p.h, Screen::height());
    return p;
  }
  ScreenRect rect_of(const char* name) {
    GameObject* o = SceneManager::get().active()->find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? ui::screen_rect(*o).value_or(ScreenRect{}) : ScreenRect{};
  }

  std::string shot;
};

TEST_F(WindowTest, SplashShowsItsTitleAndPlayControlOverTheBackground) {
  scenes::install();
  SceneManager::get().load_now(SceneManager::get().index_of("Splash"));
  const Png p = run_and_shoot(0.8, 1.2);
  ASSERT_FALSE(p.rgb.empty()) << "no screenshot at " << shot;
  EXPECT_EQ(p.w, 540);
  EXPECT_EQ(p.h, 960);

  // The title is dark ink on the light playground.
  const Color ink{0.12f, 0.12f, 0.16f, 1};
  const double title_ink = p.share(rect_of("Title"), [&](const unsigned char* px) { return near(px, ink, 40); });
  EXPECT_GT(title_ink, 0.03) << "title letters";
  EXPECT_LT(title_ink, 0.8) << "a block, not letters";

  // "Play": a pink rounded button with white letters, unlike what lies around it.
  const ScreenRect play = rect_of("Play");
  const Color pink{0.93f, 0.17f, 0.45f, 1};
  EXPECT_GT(p.share(play, [&](const unsigned char* px) { return near(px, pink, 30); }), 0.5);
  EXPECT_GT(p.share(play, [&](const unsigned char* px) { return near(px, {1, 1, 1, 1}, 30); }), 0.02);
  ScreenRect below = play;
  below.center.y -= play.size.y * 1.2f;
  EXPECT_LT(p.share(below, [&](const unsigned char* px) { return near(px, pink, 30); }), 0.05);

  // The 3D backdrop is drawn, lit and shaded: more than a handful of colours in the picture.
  std::set<int> colours;
  for (std::size_t i = 0; i < p.rgb.size(); i += 3 * 97)
    colours.insert(p.rgb[i] << 16 | p.rgb[i + 1] << 8 | p.rgb[i + 2]);
  EXPECT_GT(colours.size(), 40u);
}

// A yard with no outlined figure in it (the duel's and the marbles' views often have none): the
// edge filter, which smooths only around outlined figures, has nothing to do, and the 3D pass
// must still reach the screen.
void build_plain_yard(Scene& s) {
  GameObject& cam = s.create("Main Camera");
  cam.transform().set_position({0, 3, -8});
  cam.transform().set_euler_angles({15, 0, 0});
  cam.add_component<Camera>().background = {0.2f, 0.25f, 0.35f, 1};
  GameObject& ground = s.create("Ground");
  ground.transform().set_local_scale({3, 1, 3});
  auto& mr = ground.add_component<MeshRenderer>();
  mr.mesh = Primitive::Plane;
  mr.material = make_material({0.3f, 0.6f, 0.3f, 1});
}

TEST_F(WindowTest, A3DViewWithNoOutlinedFigureIsShown) {
  SceneManager::get().set_build_list({{"Yard", build_plain_yard}});
  SceneManager::get().load_now(0);
  const Png p = run_and_shoot(0.3, 0.6);
  ASSERT_FALSE(p.rgb.empty()) << "no screenshot at " << shot;
  // The camera's background above the horizon, the lit green ground in the middle below it.
  const auto green = [](const unsigned char* px) { return px[1] > px[0] + 30 && px[1] > px[2] + 30; };
  EXPECT_GT(p.share(ScreenRect{{270.0f, 300.0f}, {200.0f, 100.0f}}, green), 0.9);
  EXPECT_TRUE(near(p.at(270, 940), {0.2f, 0.25f, 0.35f, 1}, 40));
}

// A small race-like scene: ground, blocks, an outlined figure, particles, a world label and a
// score label, both with Chinese text.
void build_labels(Scene& s) {
  GameObject& cam = s.create("Main Camera");
  cam.transform().set_position({0, 3, -8});
  cam.transform().set_euler_angles({15, 0, 0});
  cam.add_component<Camera>().background = {0.2f, 0.25f, 0.35f, 1};
  s.create("Directional Light").transform().set_euler_angles({50, -30, 0});
  auto prop = [&](const char* name, Primitive mesh, Vec3 pos, Vec3 scale, Color c,
                  const char* shader = "Standard") -> GameObject& {
    GameObject& o = s.create(name);
    o.transform().set_position(pos);
    o.transform().set_local_scale(scale);
    auto& mr = o.add_component<MeshRenderer>();
    mr.mesh = mesh;
    mr.material = make_material(c, shader);
    return o;
  };
  prop("Ground", Primitive::Plane, {0, 0, 0}, {3, 1, 3}, {0.3f, 0.6f, 0.3f, 1});
  prop("Block", Primitive::Cube, {-2, 0.5f, 1}, {1, 1, 1}, {0.9f, 0.4f, 0.2f, 1});
  GameObject& runner = prop("Runner", Primitive::Capsule, {2, 1, 1}, {0.6f, 0.5f, 0.6f}, {0.1f, 0.6f, 0.6f, 1}, "Outlined");
  runner.get_component<MeshRenderer>()->material->set_color("_OutlineColor", {0, 0, 0, 1});
  prop("Head", Primitive::Sphere, {2, 2.3f, 1}, {0.5f, 0.5f, 0.5f}, {0.95f, 0.8f, 0.7f, 1});
  auto& ps = s.create("Sparks").add_component<ParticleSystem>();
  ps.transform().set_position({-2, 1.2f, 1});
  ps.looping = true;
  ps.play_on_awake = true;
  ps.color = {1, 0.9f, 0.2f, 1};

  GameObject& label = s.create("Shout");
  label.transform().set_position({0, 1.6f, 0});
  auto& wt = label.add_component<WorldText>();
  wt.text = "冲!";
  wt.size = 1.2f;
  wt.color = {1, 0.85f, 0, 1};

  GameObject& canvas = s.create("Canvas");
  canvas.add_component<Canvas>();
  GameObject& score = s.create("Score", &canvas);
  score.transform().set_local_position({0, 700, 0});
  score.add_component<UIRect>().size = {900, 200};
  auto& t = score.add_component<Text>();
  t.text = "玩家:55";
  t.font_size = 150;
  t.color = {1, 1, 0, 1};
  GameObject& meter = s.create("Meter", &canvas);
  meter.transform().set_local_position({0, -700, 0});
  meter.add_component<UIRect>().size = {300, 300};
  auto& im = meter.add_component<Image>();
  im.sprite = "circle";
  im.fill = Image::Fill::Radial;
  im.fill_amount = 0.5f;
  im.color = {1, 0, 1, 1};
}

TEST_F(WindowTest, ChineseLabelsRenderOnScreenAndInTheWorld) {
  SceneManager::get().set_build_list({{"Labels", build_labels}});
  SceneManager::get().load_now(0);
  const Png p = run_and_shoot(0.6, 0.9);
  ASSERT_FALSE(p.rgb.empty());

  const ScreenRect score = rect_of("Score");
  const double yellow = p.share(score, [](const unsigned char* px) { return near(px, {1, 1, 0, 1}, 40); });
  EXPECT_GT(yellow, 0.04) << "the score label's glyphs";
  EXPECT_LT(yellow, 0.7);

  Scene& s = *SceneManager::get().active();
  const Vec2 screen{static_cast<float>(p.w), static_cast<float>(p.h)};
  const auto shout = Camera::active(s)->world_to_screen({0, 1.6f, 0}, screen);
  ASSERT_TRUE(shout.has_value());
  const ScreenRect around{*shout, {p.w * 0.35f, p.h * 0.12f}, {1, 1}};
  EXPECT_GT(p.share(around, [](const unsigned char* px) { return near(px, {1, 0.85f, 0, 1}, 40); }), 0.03)
      << "the world label's glyphs";

  // The radial fill shows half a disc: the right half (clockwise from the top) is drawn.
  const ScreenRect meter = rect_of("Meter");
  const auto magenta = [](const unsigned char* px) { return near(px, {1, 0, 1, 1}, 30); };
  ScreenRect right = meter, left = meter;
  right.size.x = left.size.x = meter.size.x / 2;
  right.center.x += meter.size.x / 4;
  left.center.x -= meter.size.x / 4;
  EXPECT_GT(p.share(right, magenta), 0.5);
  EXPECT_LT(p.share(left, magenta), 0.02);
}

// Loses focus on its first frame; half a second of the driver's clock later (which runs on while
// the game is paused) a driver hook gives it back, every frame until the game goes on, as a
// window manager would. Per-frame hooks do not run while paused, so the thief's second frame is
// the first after the pause.
class FocusThief : public Component {
 public:
  int frames = 0;
  double lost_at = -1, back_at = -1;  // unscaled game time
  double lost_clock = -1, back_clock = -1;  // the driver's clock
  void update() override {
    if (frames == 1) {
      back_at = Time::unscaled_time();
      back_clock = driver_hooks::driver_now();
      SDL_Event quit{};
      quit.type = SDL_QUIT;  // seen all it came for: the window closes
      SDL_PushEvent(&quit);
    }
    if (frames++ == 0) {
      lost_at = Time::unscaled_time();
      lost_clock = driver_hooks::driver_now();
      push(SDL_WINDOWEVENT_FOCUS_LOST);
    }
  }
  static void push(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  }
};

class FocusGiver : public DriverHook {
 public:
  explicit FocusGiver(const FocusThief*& thief) : thief_(thief) {}
  void before_frame(FrameLoop&, double now) override {
    if (thief_ && thief_->frames == 1 && now >= thief_->lost_clock + 0.5)
      FocusThief::push(SDL_WINDOWEVENT_FOCUS_GAINED);
  }

 private:
  const FocusThief*& thief_;
};

TEST_F(WindowTest, LosingFocusStopsGameTimeWhateverTheTimeScale) {
  const FocusThief* thief = nullptr;
  SceneManager::get().set_build_list({{"Focus", [&](Scene& s) {
    thief = &s.create("Thief").add_component<FocusThief>();
  }}});
  SceneManager::get().load_now(0);
  FocusGiver giver(thief);
  driver_hooks::add(&giver);
  Time::set_time_scale(4);
  app::Options o;
  o.seconds = 60;  // a bound only: the thief closes the window once the game has gone on
  const int status = play(o);
  driver_hooks::remove(&giver);
  ASSERT_EQ(status, 0);
  ASSERT_GT(thief->frames, 0) << "the game never ran: paused from its first frame";
  // The hooks stood still for the half-second pause, and game time moved by one frame at most
  // across it (a frame's time is capped at 1/3 s), however slowly a loaded machine runs.
  ASSERT_GE(thief->back_at, 0) << "the game went on after focus came back";
  EXPECT_GE(thief->back_clock - thief->lost_clock, 0.5) << "no per-frame hook ran while paused";
  EXPECT_LT(thief->back_at - thief->lost_at, 0.45);
  EXPECT_NEAR(Time::time(), Time::unscaled_time() * 4, 1e-3);
  Time::set_time_scale(1);
}

}  // namespace
