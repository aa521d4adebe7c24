// What a player must see, checked by projecting the world with the active camera: at every shot
// of the race, the candy game and the marbles, the one shot (and the shooter, where one is
// shown) lies inside the screen and under no opaque interface rectangle; and on every scene the
// visible labels lie inside the screen without overlapping, at each screen shape we ship for.
// One file past 400 lines on purpose: every check shares the fixture's projection, its reading
// of what is opaque and drawn after what, and the label boxes.
#include "autoplay/bot.h"
#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/fx/particles.h"
#include "engine/scene/camera.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/candy/needle_controll.h"
#include "game/red_light/game_manager.h"
#include "game/red_light/main_player.h"
#include "game/red_light/player_ai.h"
#include "scenes/red_light/view.h"
#include "scenes/red_light/scene.h"
#include "scenes/scenes.h"
#include "scenes/slap_cards/outcome.h"
#include "game/slap_cards/slap_game_manager.h"
#include "support/scene_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace recess;

struct Shape {
  const char* name;
  int w, h;
};
const Shape kShapes[] = {
    {"Phone", 540, 960}, {"PhoneFull", 1080, 1920}, {"Landscape", 960, 540}, {"Tablet", 1536, 2048}};

// A label's box on the screen, estimated from its text: Latin glyphs about 0.56 em wide, CJK a
// full em, lines 1.2 em apart, wrapped at its rectangle's width as the renderer wraps.
struct Box {
  std::string name;
  Vec2 lo, hi;
  std::string text;
};

float text_width(const std::string& line, float px) {
  float w = 0;
  for (std::size_t i = 0; i < line.size();) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    w += px * (n >= 3 ? 1.0f : c == ' ' ? 0.3f : 0.56f);
    i += static_cast<std::size_t>(n);
  }
  return w;
}

std::optional<Box> label_box(const GameObject& o, const Text& t) {
  const auto r = ui::screen_rect(o);
  if (!r) return std::nullopt;
  const float px = t.font_size * Canvas::scale_factor() * std::abs(r->scale.y);
  const float room = std::abs(r->size.x);
  float width = 0;
  int lines = 0;
  std::stringstream in(t.text);
  for (std::string line; std::getline(in, line);) {
    const float w = text_width(line, px);
    const int wraps = room > 1 ? std::max(1, static_cast<int>(std::ceil(w / room))) : 1;
    lines += wraps;
    width = std::max(width, std::min(w, room > 1 ? room : w));
  }
  const float height = static_cast<float>(lines) * px * 1.2f;
  float x0 = r->center.x - width / 2;
  if (t.align == TextAlign::Left) x0 = r->center.x - room / 2;
  if (t.align == TextAlign::Right) x0 = r->center.x + room / 2 - width;
  return Box{o.name(), {x0, r->center.y - height / 2}, {x0 + width, r->center.y + height / 2}, t.text};
}

// Where `ray` enters the box `lo`..`hi`, from the near plane on and before `before`.
std::optional<float> ray_meets(const Ray& ray, Vec3 lo, Vec3 hi, float before) {
  float t0 = 0.3f, t1 = before;
  for (int a = 0; a < 3; ++a) {
    const float d = ray.direction[a];
    if (std::abs(d) < 1e-6f) {
      if (ray.origin[a] < lo[a] || ray.origin[a] > hi[a]) return std::nullopt;
      continue;
    }
    float n = (lo[a] - ray.origin[a]) / d, f = (hi[a] - ray.origin[a]) / d;
    if (n > f) std::swap(n, f);
    t0 = std::max(t0, n);
    t1 = std::min(t1, f);
  }
  if (t0 > t1) return std::nullopt;
  return t0;
}

bool shown(const GameObject& o, float alpha) { return o.active_in_hierarchy() && alpha > 0.05f; }

class ShowTest : public test_support::SceneFixture, public ::testing::WithParamInterface<Shape> {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    Screen::set_size(GetParam().w, GetParam().h);
    clock::set(std::make_unique<VirtualClock>(*LocalDateTime::parse("2024-05-01T10:00:00")));
    random::init_state(3);
    // The race's seed stream lasts the process, as it lasts the game's; each check plays the
    // race of a first launch, whatever ran before it in the same process.
    game::GameManager::seedGeneratorInitialized = false;
  }
  void TearDown() override {
    SceneFixture::TearDown();
    Screen::set_size(1080, 1920);
    Time::reset();
  }
  Vec2 screen() const {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  }

  void open(const std::string& name, bool with_bot) {
    auto list = scenes::build_list();
    int index = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].first == name) index = static_cast<int>(i);
    name_ = name;
    load(std::move(list), index);
    bot_ = with_bot ? autoplay::make_bot(name) : nullptr;
    opened_ = now();
  }
  bool still_open() { return SceneManager::get().active_name() == name_; }
  // One frame: the bot's input (if any) merged with the test's own.
  void frame(InputSnapshot in = {}) {
    if (bot_) bot_->act(scene(), now() - opened_, in);
    step(1, in);
  }
  void tap_named(const std::string& object) {
    GameObject* o = scene().find(object);
    ASSERT_NE(o, nullptr) << object;
    const auto at = ui::screen_center(scene(), *o);
    ASSERT_TRUE(at) << object;
    InputSnapshot in;
    in.pointer_down = in.pointer_held = true;
    in.pointer = *at;
    frame(in);
    in.pointer_down = in.pointer_held = false;
    in.pointer_up = true;
    frame(in);
  }

  // The opaque interface rectangles drawn now (alpha at least one half).
  std::vector<std::pair<std::string, ScreenRect>> opaque() {
    std::vector<std::pair<std::string, ScreenRect>> out;
    for (Image* im : scene().find_objects_of_type<Image>()) {
      const float a = im->color.a * ui::effective_alpha(im->game_object());
      // A ring's middle is open: what lies inside shows through.
      if (a < 0.5f || !im->game_object().active_in_hierarchy() || im->sprite.find("ring") != std::string::npos) continue;
      if (const auto r = ui::screen_rect(im->game_object())) out.emplace_back(im->game_object().name(), *r);
    }
    return out;
  }
  // Fails unless `p` shows on the screen clear of every opaque rectangle.
  void expect_seen(Vec3 p, const std::string& what) {
    Camera* cam = Camera::active(scene());
    ASSERT_NE(cam, nullptr);
    const auto at = cam->world_to_screen(p, screen());
    ASSERT_TRUE(at) << what << " behind the camera at t=" << now();
    EXPECT_TRUE(at->x >= 0 && at->x <= screen().x && at->y >= 0 && at->y <= screen().y)
        << what << " off the screen at (" << at->x << ", " << at->y << "), t=" << now()
        << " seen by " << cam->game_object().name();
    for (const auto& [name, r] : opaque())
      EXPECT_FALSE(r.contains(*at)) << what << " under \"" << name << "\" at (" << at->x
                                    << ", " << at->y << "), t=" << now();
  }

  // No runner still drawn stands between the camera and `runner`'s body.
  void expect_unhidden(const GameObject& runner) {
    Camera* cam = Camera::active(scene());
    ASSERT_NE(cam, nullptr);
    const Vec3 eye = cam->transform().position();
    const Vec3 line = runner.transform().position() + Vec3{0, 1, 0} - eye;
    for (auto* other : scene().find_objects_of_type<game::PlayerAI>()) {
      const GameObject* body = other->game_object().find_child("Hips");
      if (!body || !body->active_in_hierarchy()) continue;
      const Vec3 p = other->transform().position() + Vec3{0, 1, 0};
      const float u = glm::dot(p - eye, line) / glm::dot(line, line);
      if (u <= 0 || u >= 0.9f) continue;
      EXPECT_GT(glm::length(p - (eye + line * u)), 0.45f)
          << other->game_object().name() << " stands between the camera and " << runner.name()
          << " at t=" << now();
    }
  }

  // What the runners take of the screen, seen through a grid of rays from the camera: each ray
  // meets the box round a runner's body (standing, a column 0.7 m wide from its feet to its head;
  // fallen, 1.4 m square and 0.5 m high round the middle of the body) and counts for the nearest
  // one it meets past the near plane. `subject`'s share; the most one other runner takes, and
  // all the others together.
  struct Coverage {
    float subject = 0, largest = 0, others = 0;
    std::string who;
  };
  Coverage coverage(const GameObject& subject) {
    Camera* cam = Camera::active(scene());
    Coverage c;
    if (!cam) return c;
    struct Body {
      const GameObject* o;
      Vec3 lo, hi;
    };
    std::vector<Body> bodies;
    auto add = [&](const GameObject& o, bool fallen) {
      const GameObject* hips = o.find_child("Hips");
      if (!hips || !hips->active_in_hierarchy()) return;
      const Vec3 feet = o.transform().position();
      if (!fallen) {
        bodies.push_back({&o, feet - Vec3{0.35f, 0, 0.35f}, feet + Vec3{0.35f, 2.0f, 0.35f}});
        return;
      }
      Vec3 middle = (feet + hips->transform().position()) * 0.5f;
      middle.y = feet.y;
      bodies.push_back({&o, middle - Vec3{0.7f, 0, 0.7f}, middle + Vec3{0.7f, 0.5f, 0.7f}});
    };
    for (auto* p : scene().find_objects_of_type<game::PlayerAI>())
      add(p->game_object(), p->characterState == game::Enums::Dead);
    for (auto* p : scene().find_objects_of_type<game::MainPlayer>())
      add(p->game_object(), p->characterState == game::Enums::Dead);
    constexpr int kGrid = 40;
    std::map<const GameObject*, int> hits;
    int others = 0;
    for (int gx = 0; gx < kGrid; ++gx)
      for (int gy = 0; gy < kGrid; ++gy) {
        const Vec2 pixel{(static_cast<float>(gx) + 0.5f) / kGrid * screen().x, (static_cast<float>(gy) + 0.5f) / kGrid * screen().y};
        const Ray ray = cam->screen_point_to_ray(pixel, screen());
        const GameObject* nearest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        for (const Body& b : bodies) {
          if (const auto t = ray_meets(ray, b.lo, b.hi, best)) {
            best = *t;
            nearest = b.o;
          }
        }
        if (!nearest) continue;
        ++hits[nearest];
        others += nearest != &subject;
      }
    constexpr float kCells = kGrid * kGrid;
    for (const auto& [o, n] : hits) {
      const float share = static_cast<float>(n) / kCells;
      if (o == &subject) {
        c.subject = share;
      } else if (share > c.largest) {
        c.largest = share;
        c.who = o->name();
      }
    }
    c.others = static_cast<float>(others) / kCells;
    return c;
  }

  // Where a figure (or any object) is drawn on the screen: the box round every corner of every
  // mesh it draws, as projected now. Nothing when no corner lies in front of the camera.
  struct Drawn {
    Vec2 lo, hi;
    bool in_front_only = true;  // every corner in front of the camera
  };
  // Half a primitive's height in its own space: capsules and cylinders are 2 m tall, cards and
  // discs flat, the rest 1 m.
  static float half_height(Primitive p) {
    if (p == Primitive::Capsule || p == Primitive::Cylinder) return 1.0f;
    if (p == Primitive::Card || p == Primitive::Disc) return 0.005f;
    return 0.5f;
  }
  // Every corner of every mesh `root` draws (its local unit box), in the world.
  static std::vector<std::array<Vec3, 8>> mesh_corners(const GameObject& root) {
    std::vector<std::array<Vec3, 8>> out;
    std::function<void(const GameObject&)> visit = [&](const GameObject& o) {
      if (!o.active_self()) return;
      if (const auto* r = o.get_component<MeshRenderer>(); r && r->mesh != Primitive::Plane) {
        const float tall = half_height(r->mesh);
        const Mat4 m = o.transform().world_matrix();
        std::array<Vec3, 8> c;
        for (int i = 0; i < 8; ++i)
          c[static_cast<std::size_t>(i)] = Vec3(m * Vec4(i & 1 ? 0.5f : -0.5f, i & 2 ? tall : -tall, i & 4 ? 0.5f : -0.5f, 1));
        out.push_back(c);
      }
      for (int i = 0; i < o.child_count(); ++i) visit(*o.child(i));
    };
    if (root.active_in_hierarchy()) visit(root);
    return out;
  }
  std::optional<Drawn> drawn_box(const GameObject& root) {
    Camera* cam = Camera::active(scene());
    if (!cam) return std::nullopt;
    const Mat4 view = cam->view_matrix();
    std::optional<Drawn> box;
    bool behind = false;
    for (const auto& corners : mesh_corners(root))
      for (const Vec3& p : corners) {
        const auto at = cam->world_to_screen(p, screen(), view);
        if (!at) {
          behind = true;
          continue;
        }
        if (!box) box = Drawn{*at, *at};
        box->lo = glm::min(box->lo, *at);
        box->hi = glm::max(box->hi, *at);
      }
    if (box) box->in_front_only = !behind;
    return box;
  }
  // What `root` takes of the screen: the share of a grid of rays from the camera that meet one
  // of its meshes past the near plane (each ray taken into the mesh's own space and met with its
  // unit shape: a ball, or a box for the others).
  float screen_share(const GameObject& root) {
    Camera* cam = Camera::active(scene());
    if (!cam) return 0;
    struct Part {
      Mat4 to_local;
      bool ball;
      float tall;
    };
    std::vector<Part> parts;
    std::function<void(const GameObject&)> visit = [&](const GameObject& o) {
      if (!o.active_self()) return;
      if (const auto* r = o.get_component<MeshRenderer>(); r && r->mesh != Primitive::Plane)
        parts.push_back({glm::inverse(o.transform().world_matrix()), r->mesh == Primitive::Sphere,
                         half_height(r->mesh)});
      for (int i = 0; i < o.child_count(); ++i) visit(*o.child(i));
    };
    if (root.active_in_hierarchy()) visit(root);
    constexpr int kGrid = 40;
    int hits = 0;
    for (int gx = 0; gx < kGrid; ++gx)
      for (int gy = 0; gy < kGrid; ++gy) {
        const Vec2 pixel{(static_cast<float>(gx) + 0.5f) / kGrid * screen().x, (static_cast<float>(gy) + 0.5f) / kGrid * screen().y};
        const Ray ray = cam->screen_point_to_ray(pixel, screen());
        hits += std::any_of(parts.begin(), parts.end(), [&](const Part& p) {
          // Past the near plane in world metres: the local ray keeps the world's ray parameter.
          const Ray local{Vec3(p.to_local * Vec4(ray.origin, 1)), Vec3(p.to_local * Vec4(ray.direction, 0))};
          if (!p.ball) return ray_meets(local, Vec3{-0.5f, -p.tall, -0.5f}, Vec3{0.5f, p.tall, 0.5f},
                                        std::numeric_limits<float>::infinity()).has_value();
          const float a = glm::dot(local.direction, local.direction), b = glm::dot(local.origin, local.direction);
          const float c = glm::dot(local.origin, local.origin) - 0.25f;
          const float disc = b * b - a * c;
          return disc >= 0 && (-b + std::sqrt(disc)) / a > 0.3f;
        });
      }
    return static_cast<float>(hits) / (kGrid * kGrid);
  }
  // A figure shows whole on the screen, or not at all: never sliced by an edge.
  void expect_whole_or_out(const GameObject& figure) {
    const auto b = drawn_box(figure);
    if (!b) return;
    const Vec2 s = screen();
    if (b->in_front_only && (b->hi.x < 0 || b->hi.y < 0 || b->lo.x > s.x || b->lo.y > s.y)) return;
    EXPECT_TRUE(b->in_front_only && b->lo.x >= 0 && b->lo.y >= 0 && b->hi.x <= s.x && b->hi.y <= s.y)
        << name_ << ": " << figure.name() << " cut by the screen's edge, drawn over (" << b->lo.x << ", "
        << b->lo.y << ")-(" << b->hi.x << ", " << b->hi.y << ") at t=" << now() - opened_;
  }

  // The race's number labels (those on chips) that show lie apart from each other, the fading
  // ones too.
  void expect_numbers_apart() {
    Camera* cam = Camera::active(scene());
    if (!cam) return;
    const Vec2 s = screen();
    const float f = 1.0f / std::tan(glm::radians(cam->vertical_fov(s.x / s.y)) * 0.5f) * s.y * 0.5f;
    const Vec3 eye = cam->transform().position();
    const Vec3 forward = cam->transform().rotation() * kForward;
    std::vector<Box> boxes;
    for (WorldText* w : scene().find_objects_of_type<WorldText>()) {
      if (w->chip.a <= 0 || w->text.empty() || !shown(w->game_object(), w->color.a)) continue;
      const Vec3 p = w->transform().position();
      const auto c = cam->world_to_screen(p, s);
      if (!c) continue;
      const float h = w->size * f / std::max(0.1f, glm::dot(p - eye, forward));
      // A pixel short of the text's own size on each side: runners move between the labels'
      // placing and this look.
      const Vec2 half{text_width(w->text, h) / 2 - 1, h / 2 - 1};
      // One wholly off the screen shows nowhere.
      if (c->x + half.x < 0 || c->y + half.y < 0 || c->x - half.x > s.x || c->y - half.y > s.y) continue;
      boxes.push_back(Box{w->game_object().parent()->name(), *c - half, *c + half, w->text});
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const Box& a = boxes[i];
        const Box& b = boxes[j];
        const bool apart = a.hi.x <= b.lo.x || b.hi.x <= a.lo.x || a.hi.y <= b.lo.y || b.hi.y <= a.lo.y;
        EXPECT_TRUE(apart) << "the numbers of " << a.name << " and " << b.name << " overlap at t=" << now()
                           << ": (" << a.lo.x << ", " << a.lo.y << ")-(" << a.hi.x << ", " << a.hi.y << ") and ("
                           << b.lo.x << ", " << b.lo.y << ")-(" << b.hi.x << ", " << b.hi.y << ")";
      }
  }

  // The interface's drawing order, as the renderer draws it: canvases by sort order, each tree
  // depth first, parents before children.
  std::map<const GameObject*, int> draw_order() {
    std::vector<Canvas*> canvases = scene().find_objects_of_type<Canvas>();
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
    std::map<const GameObject*, int> order;
    int next = 0;
    std::function<void(const GameObject&, bool)> visit = [&](const GameObject& o, bool root) {
      if (!root && o.get_component<Canvas>()) return;
      order[&o] = next++;
      for (int i = 0; i < o.child_count(); ++i) visit(*o.child(i), false);
    };
    for (Canvas* c : canvases) visit(c->game_object(), true);
    return order;
  }

  // A label on a panel that is sliding in or out (a transition's card) crosses the screen edge
  // on purpose; it is judged once it rests.
  static bool sliding(const GameObject& o) {
    for (const GameObject* g = &o; g; g = g->parent())
      if (tween::is_tweening(*g)) return true;
    return false;
  }

  // Every visible label inside the screen and clear of every other one. A label parked wholly
  // off the screen, or wholly under an opaque rectangle drawn after it, is not shown.
  void expect_labels_apart() {
    const Vec2 s = screen();
    const auto order = draw_order();
    std::vector<std::pair<int, ScreenRect>> covers;
    for (Image* im : scene().find_objects_of_type<Image>()) {
      const GameObject& o = im->game_object();
      if (!o.active_in_hierarchy() || im->color.a * ui::effective_alpha(o) < 0.95f) continue;
      const auto r = ui::screen_rect(o);
      const auto at = order.find(&o);
      if (r && at != order.end()) covers.emplace_back(at->second, *r);
    }
    std::vector<Box> boxes;
    for (Text* t : scene().find_objects_of_type<Text>()) {
      if (t->text.empty() || !shown(t->game_object(), t->color.a * ui::effective_alpha(t->game_object())))
        continue;
      if (sliding(t->game_object())) continue;
      const auto b = label_box(t->game_object(), *t);
      if (!b || b->hi.x < 0 || b->hi.y < 0 || b->lo.x > s.x || b->lo.y > s.y) continue;
      const auto at = order.find(&t->game_object());
      const int mine = at == order.end() ? 0 : at->second;
      const bool covered = std::any_of(covers.begin(), covers.end(), [&](const auto& c) {
        return c.first > mine && c.second.contains(b->lo) && c.second.contains(b->hi);
      });
      if (!covered) boxes.push_back(*b);
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const Box& a = boxes[i];
      EXPECT_TRUE(a.lo.x >= -1 && a.lo.y >= -1 && a.hi.x <= s.x + 1 && a.hi.y <= s.y + 1)
          << name_ << ": \"" << a.name << "\" leaves the screen (" << a.lo.x << ", " << a.lo.y
          << ")-(" << a.hi.x << ", " << a.hi.y << ") at t=" << now();
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const Box& b = boxes[j];
        if (a.text == b.text) continue;  // a drop shadow under its own label reads as one
        const bool apart = a.hi.x <= b.lo.x || b.hi.x <= a.lo.x || a.hi.y <= b.lo.y || b.hi.y <= a.lo.y;
        EXPECT_TRUE(apart) << name_ << ": \"" << a.name << "\" overlaps \"" << b.name
                           << "\" at t=" << now();
      }
    }
  }

  void crack_candy();

  std::string name_;
  std::unique_ptr<autoplay::Bot> bot_;
  double opened_ = 0;
};

// Blood effects stand for the shots: each plays once, at the moment its runner is hit.
struct ShotWatch {
  std::map<const ParticleSystem*, std::uint32_t> plays;
  bool fired(const ParticleSystem* p) {
    if (!p) return false;
    const auto [it, fresh] = plays.try_emplace(p, p->play_count());
    if (fresh || it->second == p->play_count()) return false;
    it->second = p->play_count();
    return true;
  }
};

TEST_P(ShowTest, RaceShotsAreSeen) {
  // Played by the bot, then once more with the user's runner running into the red light.
  for (const bool bot : {true, false}) {
    open("RunnerScene", bot);
    ShotWatch watch;
    int shots = 0;
    bool own_shot = false;
    InputSnapshot hold;
    hold.pointer_held = true;
    hold.pointer = {screen().x * 0.5f, screen().y * 0.2f};
    if (!bot) {
      frame();
      InputSnapshot touch;
      touch.pointer_down = touch.pointer_held = true;
      touch.pointer = {screen().x * 0.5f, screen().y * 0.65f};
      frame(touch);
      touch.pointer_down = touch.pointer_held = false;
      touch.pointer_up = true;
      frame(touch);
    }
    bool pressed = false;
    while (still_open() && now() - opened_ < 40) {
      InputSnapshot in;
      if (!bot && now() - opened_ > 5) {
        in = hold;
        in.pointer_down = !pressed;
        in.pointer_held = true;
        in.pointer.y += pressed ? screen().y * 0.08f : 0;
        pressed = true;
      }
      frame(in);
      // The view punches in on the first runner hit in a red light from the frame after its shot
      // (seen, like every shot, at that shot); others shot while it is close on that runner are
      // left out of the picture.
      const scenes::race::RaceCamera* view = nullptr;
      if (GameObject* c = scene().find("PlayerCamera")) view = c->get_component<scenes::race::RaceCamera>();
      const bool punching = view && view->punching();
      auto check = [&](const GameObject& runner, const ParticleSystem* blood, bool own) {
        if (!watch.fired(blood)) return;
        if (punching && !own) return;
        ++shots;
        own_shot |= own;
        const Vec3 at = runner.transform().position();
        expect_seen(at + Vec3{0, 0.2f, 0}, runner.name() + "'s feet");
        expect_seen(at + Vec3{0, 1.6f, 0}, runner.name() + "'s head");
        if (own) expect_unhidden(runner);
      };
      for (auto* p : scene().find_objects_of_type<game::PlayerAI>())
        check(p->game_object(), p->bloodParticle.get(), false);
      for (auto* p : scene().find_objects_of_type<game::MainPlayer>())
        check(p->game_object(), p->bloodParticle.get(), true);
      if (own_shot) break;
    }
    EXPECT_GT(shots, 0) << (bot ? "with the bot" : "running into red");
    if (!bot) { EXPECT_TRUE(own_shot); }
  }
}

// The user's runner run into the first red light, as a player would (a tap to start, then a
// finger held on the joystick from 5 s on): its catch reads through the whole hold, from the
// catch until the loss takes over: no other runner takes more than a twentieth of the screen,
// and once the runners caught with it have had their shots and the view has closed in, the
// fallen runner itself takes at least a sixtieth, unhidden.
TEST_P(ShowTest, OwnCatchReadsThroughTheHold) {
  open("RunnerScene", false);
  const auto players = scene().find_objects_of_type<game::MainPlayer>();
  ASSERT_EQ(players.size(), 1u);
  const Ref<game::MainPlayer> own(players[0]);
  int checked = 0, close = 0;
  bool pressed = false;
  double caught_at = -1;
  while (still_open() && now() - opened_ < 30) {
    InputSnapshot in;
    const double t = now() - opened_;
    in.pointer = {screen().x * 0.5f, screen().y * (t < 2 ? 0.73f : pressed ? 0.33f : 0.21f)};
    if (t > 1 && t < 1.05) in.pointer_down = in.pointer_held = true;
    if (t >= 1.05 && t < 1.1) in.pointer_up = true;
    if (t > 5) {
      in.pointer_down = !pressed;
      in.pointer_held = true;
      pressed = true;
    }
    frame(in);
    if (!still_open() || !own || own->characterState != game::Enums::Dead) continue;
    if (caught_at < 0) caught_at = now();
    const GameObject& runner = own->game_object();
    const Coverage seen = coverage(runner);
    EXPECT_LE(seen.largest, 0.05f) << seen.who << " takes " << seen.largest << " of the screen at t=" << now();
    if (now() - caught_at > 2) {
      EXPECT_GE(seen.subject, 1.0f / 60) << "the fallen runner takes " << seen.subject << " of the screen at t=" << now();
      expect_unhidden(runner);
      ++close;
    }
    if (HasFailure()) return;
    ++checked;
  }
  EXPECT_GT(checked, 200) << "frames of the user's catch checked";
  EXPECT_GT(close, 120) << "frames of the close view checked";
}

// The punch-in's path is clear: while the view closes in on the first runner hit in a red light,
// it comes near no other runner, none stands between it and that runner, and none takes more
// than a twentieth of the screen.
TEST_P(ShowTest, PunchInPassesNoRunner) {
  open("RunnerScene", true);
  const scenes::race::RaceCamera* view = nullptr;
  if (GameObject* c = scene().find("PlayerCamera")) view = c->get_component<scenes::race::RaceCamera>();
  ASSERT_NE(view, nullptr);
  int checked = 0;
  while (still_open() && now() - opened_ < 14) {
    frame();
    const GameObject* on = view->punched_on();
    if (!on) continue;
    const Coverage seen = coverage(*on);
    EXPECT_LE(seen.largest, 0.05f) << seen.who << " takes " << seen.largest << " of the screen at t=" << now();
    expect_unhidden(*on);
    const Vec3 eye = Camera::active(scene())->transform().position();
    for (auto* other : scene().find_objects_of_type<game::PlayerAI>()) {
      const GameObject* body = other->game_object().find_child("Hips");
      if (&other->game_object() == on || !body || !body->active_in_hierarchy()) continue;
      const Vec3 feet = other->transform().position();
      const Vec3 nearest{feet.x, std::clamp(eye.y, feet.y, feet.y + 2.0f), feet.z};
      EXPECT_GT(glm::length(nearest - eye), 1.0f) << "the view passes through " << other->game_object().name() << " at t=" << now();
    }
    if (HasFailure()) return;
    ++checked;
  }
  EXPECT_GT(checked, 20) << "frames of the punch-in checked";
}

// The finish view, from the user's runner over the line to the scene's end: the doll stands in
// it as a presence, never a wall, taking at most a sixth of the screen, and the user's runner
// shows whole, clear of the screen's sides.
TEST_P(ShowTest, TheDollStaysSmallInTheFinishView) {
  open("RunnerScene", true);
  const GameObject* doll = scene().find("Doll");
  ASSERT_NE(doll, nullptr);
  const auto players = scene().find_objects_of_type<game::MainPlayer>();
  ASSERT_EQ(players.size(), 1u);
  const Ref<game::MainPlayer> own(players[0]);
  int frames = 0, checked = 0;
  float most = 0;
  double opened = -1;  // when the finish view first showed
  while (still_open() && now() - opened_ < 120) {
    frame();
    const Camera* cam = Camera::active(scene());
    if (!cam || cam->game_object().name() != "FinishGameCamera" || ++frames % 5) continue;
    const float share = screen_share(*doll);
    most = std::max(most, share);
    EXPECT_LE(share, 1.0f / 6) << "the doll takes " << share << " of the screen at t=" << now() - opened_;
    // The user's runner, over the line, reads first: whole on the screen and clear of its sides
    // once the view frames the caught (its first moments show the line from the view's place).
    if (opened < 0) opened = now();
    if (own && own->characterState != game::Enums::Dead && now() - opened > 1.0) {
      const auto b = drawn_box(own->game_object());
      ASSERT_TRUE(b && b->in_front_only) << "the user's runner behind the finish view at t=" << now() - opened_;
      EXPECT_TRUE(b->lo.x >= 0.03f * screen().x && b->hi.x <= 0.97f * screen().x && b->lo.y >= 0 && b->hi.y <= screen().y)
          << name_ << ": the user's runner drawn over (" << b->lo.x << ", " << b->lo.y << ")-(" << b->hi.x << ", "
          << b->hi.y << ") at t=" << now() - opened_;
    }
    if (HasFailure()) return;
    ++checked;
  }
  EXPECT_GT(checked, 20) << "frames of the finish view checked (the most the doll took: " << most << ")";
}

// The doll's turn is the race's cue: while the view follows the user's runner (no one caught
// being framed), her head shows below the interface from the start line until the runner is
// nearly under her.
TEST_P(ShowTest, TheDollsHeadShowsWhileTheViewFollowsTheRunner) {
  open("RunnerScene", true);
  const auto watchers = scene().find_objects_of_type<scenes::race::RaceShots>();
  ASSERT_EQ(watchers.size(), 1u);
  const GameObject* head = scene().find("DollHead");
  ASSERT_NE(head, nullptr);
  const Vec3 hair_top = head->transform().position() + Vec3{0, 0.12f * scenes::race::kDollHeight, 0};
  int checked = 0;
  double framed_until = -1;
  while (still_open() && now() - opened_ < 120) {
    frame();
    const scenes::race::RaceShots::Runner* own = nullptr;
    for (const auto& r : watchers[0]->runners()) {
      if (r.own) own = &r;
      // A caught runner is framed for 2.6 s; the view eases back within a second after.
      else if (r.caught_for >= 0 && r.caught_for < 2.6f) framed_until = now() + 1.0;
    }
    // The first seconds are the scene's fade-in and the start prompt.
    if (now() - opened_ < 4 || !own || !own->root || own->caught_for >= 0 || own->finished || now() < framed_until)
      continue;
    if (own->root->transform().position().z > scenes::race::kFinishLine - 6) break;
    expect_seen(hair_top, "the top of the doll's head");
    if (HasFailure()) return;
    ++checked;
  }
  EXPECT_GT(checked, 300) << "frames of the follow view checked";
}

// Candy, seed 3: start, take the middle case, then hold the needle down far too long.
void ShowTest::crack_candy() {
  open("Sugar", false);
  const double t0 = now();
  auto until = [&](double t) {
    while (still_open() && now() - t0 < t) frame();
  };
  until(0.5);
  tap_named("TapToStart");
  until(4);
  tap_named("Case1");
  until(9);
  InputSnapshot press;
  press.pointer_down = press.pointer_held = true;
  press.pointer = screen() * 0.5f;
  frame(press);
  press.pointer_down = false;
  while (now() - t0 < 13.4) frame(press);
  InputSnapshot up;
  up.pointer_up = true;
  up.pointer = press.pointer;
  frame(up);
}

// From the crack until the tin is put away for the guard's scene, the split lies on the screen
// and above every piece of candy (the broken piece slides under its neighbours), and the outline
// still to trace stays drawn.
TEST_P(ShowTest, CandyCrackStaysInViewUntilTheGuardsScene) {
  crack_candy();
  const auto needles = scene().find_objects_of_type<game::NeedleControll>();
  const game::NeedleControll* cracked = nullptr;
  for (const auto* n : needles)
    if (n->GameEnd) cracked = n;
  ASSERT_NE(cracked, nullptr) << "the candy did not crack";
  GameObject* tin = cracked->game_object().parent()->parent();
  ASSERT_NE(tin, nullptr);
  GameObject* split = tin->find_child("Candy/Crack");
  GameObject* groove = tin->find_child("Candy/Groove");
  ASSERT_TRUE(split && groove);
  int frames = 0;
  while (still_open() && tin->active_in_hierarchy() && frames < 600) {
    const auto* line = split->get_component<LineRenderer>();
    ASSERT_GE(line->points.size(), 2u) << "t=" << now();
    float top = -1e9f;
    for (int i = 0; i < tin->find_child("Candy")->child_count(); ++i) {
      const GameObject& piece = *tin->find_child("Candy")->child(i);
      if (piece.name().rfind("Piece", 0) != 0) continue;
      top = std::max(top, piece.transform().position().y + piece.transform().lossy_scale().y / 2);
    }
    for (const Vec3& p : line->points) {
      expect_seen(p, "the candy's split");
      EXPECT_GT(p.y, top) << "the split sinks under the candy at t=" << now();
    }
    EXPECT_TRUE(groove->active_in_hierarchy()) << "the outline vanished at t=" << now();
    if (HasFailure()) return;
    ++frames;
    frame();
  }
  EXPECT_GT(frames, 60) << "frames the crack was held";
  EXPECT_FALSE(tin->active_in_hierarchy()) << "the tin was never put away";
}

TEST_P(ShowTest, CandyGuardAndPlayerAreSeenAtTheShot) {
  crack_candy();
  const double t0 = opened_;
  ShotWatch watch;
  GameObject* blood = scene().find("Blood");
  ASSERT_NE(blood, nullptr);
  GameObject* guard = scene().find("RedMan");
  ASSERT_NE(guard, nullptr);
  watch.fired(blood->get_component<ParticleSystem>());
  bool shot = false;
  while (still_open() && now() - t0 < 25 && !shot) {
    frame();
    if (!watch.fired(blood->get_component<ParticleSystem>())) continue;
    shot = true;
    expect_seen(blood->transform().position(), "the player's chest");
    expect_seen(blood->transform().position() + Vec3{0, 0.55f, 0}, "the player's head");
    // The guard whole: his head, waist and both shoulders, and the gun in his hand.
    const Vec3 g = guard->transform().position();
    expect_seen(g + Vec3{0, 1.9f, 0}, "the guard's head");
    expect_seen(g + Vec3{0, 1.0f, 0}, "the guard's waist");
    expect_seen(g + guard->transform().right() * 0.35f + Vec3{0, 1.45f, 0}, "the guard's one shoulder");
    expect_seen(g - guard->transform().right() * 0.35f + Vec3{0, 1.45f, 0}, "the guard's other shoulder");
    expect_seen(scene().find("Muzzle")->transform().position(), "the guard's gun");
  }
  EXPECT_TRUE(shot);
}

TEST_P(ShowTest, MarblesGuardGunAndLoserAreSeenAtTheShot) {
  random::init_state(3);
  open("MarbleGame_2", true);
  GameObject* blood = scene().find("BloodParticle");
  GameObject* tip = scene().find("GunTip");
  GameObject* guard = scene().find("BadGuy");
  ASSERT_TRUE(blood && tip && guard);
  ShotWatch watch;
  watch.fired(blood->get_component<ParticleSystem>());
  bool shot = false;
  while (still_open() && now() - opened_ < 120 && !shot) {
    frame();
    if (!watch.fired(blood->get_component<ParticleSystem>())) continue;
    shot = true;
    expect_seen(blood->transform().position(), "the loser's chest");
    expect_seen(blood->transform().position() + Vec3{0, -1.0f, 0}, "the loser's feet");
    expect_seen(tip->transform().position(), "the gun");
    expect_seen(guard->transform().position() + Vec3{0, 1.9f, 0}, "the guard's head");
  }
  EXPECT_TRUE(shot);
}

// The marbles' figures (the one waiting and the guard) show whole or not at all in both views
// and on the way between them, and none stands under the score panel, through the first throws
// of both matches.
TEST_P(ShowTest, MarblesFiguresShowWholeAndClearOfTheScorePanel) {
  for (const char* match : {"MarbleGame_1", "MarbleGame_2"}) {
    random::init_state(3);
    open(match, true);
    GameObject* idle = scene().find("IdlePlace");
    ASSERT_NE(idle, nullptr);
    const std::vector<GameObject*> figures{idle->find_child("EnemyWaiting"), idle->find_child("PlayerWaiting"),
                                           scene().find("BadGuy")};
    GameObject* panel = scene().find_any("ScorePanel");
    ASSERT_TRUE(figures[0] && figures[1] && figures[2] && panel);
    int frames = 0, checked = 0;
    while (still_open() && now() - opened_ < 30) {
      frame();
      if (++frames % 4 || now() - opened_ < 1) continue;  // the first second is the fade-in
      const auto p = ui::screen_rect(*panel);
      ASSERT_TRUE(p);
      const bool panel_shown = ui::effective_alpha(*panel) > 0.5f;
      for (const GameObject* f : figures) {
        expect_whole_or_out(*f);
        const auto b = drawn_box(*f);
        if (!b || !panel_shown) continue;
        const bool apart = b->hi.x < p->center.x - p->size.x / 2 || b->lo.x > p->center.x + p->size.x / 2 ||
                           b->hi.y < p->center.y - p->size.y / 2 || b->lo.y > p->center.y + p->size.y / 2;
        EXPECT_TRUE(apart) << match << ": " << f->name() << " under the score panel at t=" << now() - opened_;
      }
      if (HasFailure()) return;
      ++checked;
    }
    EXPECT_GT(checked, 300) << match << ": frames checked";
  }
}

// While the strength needle swings, the whole meter shows: its plate and the needle's tip inside
// the screen and under no interface rectangle drawn at all (the "Tap!" hint's
// backdrop is see-through, but a needle behind it still cannot be read).
TEST_P(ShowTest, SlapStrengthMeterIsClearOfEveryControl) {
  random::init_state(3);
  open("SlapScene", true);
  GameObject* meter = scene().find_any("StrengthMeter");
  ASSERT_NE(meter, nullptr);
  GameObject* rim = meter->find_child("MeterRim");
  GameObject* tip = meter->find_child("NeedlePivot/NeedleTip");
  ASSERT_TRUE(rim && tip);
  int checked = 0;
  while (still_open() && now() - opened_ < 40) {
    frame();
    if (!still_open()) break;  // the duel won: the race's scene replaced this one
    if (!meter->active_in_hierarchy()) continue;
    Camera* cam = Camera::active(scene());
    ASSERT_NE(cam, nullptr);
    std::vector<std::pair<std::string, Vec3>> points{{"the needle's tip", tip->transform().position()}};
    // The plate's corners and points across it, a fifth of its width and height apart.
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j)
        points.emplace_back("the meter's plate", rim->transform().transform_point(
                                                     {-0.5f + 0.25f * static_cast<float>(i), -0.5f + 0.25f * static_cast<float>(j), 0}));
    for (const auto& [what, p] : points) {
      const auto at = cam->world_to_screen(p, screen());
      ASSERT_TRUE(at) << what << " behind the camera";
      EXPECT_TRUE(at->x >= 0 && at->x <= screen().x && at->y >= 0 && at->y <= screen().y)
          << what << " off the screen at t=" << now();
      for (Image* im : scene().find_objects_of_type<Image>()) {
        const GameObject& o = im->game_object();
        if (!o.active_in_hierarchy() || im->color.a * ui::effective_alpha(o) < 0.05f) continue;
        if (const auto r = ui::screen_rect(o)) {
          EXPECT_FALSE(r->contains(*at)) << what << " under \"" << o.name() << "\" at t=" << now();
        }
      }
    }
    if (HasFailure()) return;
    ++checked;
  }
  EXPECT_GT(checked, 30) << "frames of the swinging needle checked";
}

// The duel won: while the camera closes in on the rival's turned card and holds on it, no part of
// either duellist lies over the card in the picture, and the card lies inside the screen.
TEST_P(ShowTest, TheTurnedCardShowsClearOfBothDuellists) {
  random::init_state(1);
  open("SlapScene", true);
  const auto views = scene().find_objects_of_type<scenes::slap::WinCloseUp>();
  ASSERT_EQ(views.size(), 1u);
  const game::SlapGameManager& gm = *views[0]->manager;
  GameObject* player = scene().find("Player");
  GameObject* rival = scene().find("Rival");
  ASSERT_TRUE(player && rival);
  int checked = 0;
  while (still_open() && now() - opened_ < 90 && checked == 0) {
    frame();
    while (still_open() && views[0]->on()) {
      const auto card = drawn_box(*gm.rivalTaso);
      ASSERT_TRUE(card && card->in_front_only);
      const Vec2 s = screen();
      EXPECT_TRUE(card->lo.x >= 0 && card->lo.y >= 0 && card->hi.x <= s.x && card->hi.y <= s.y)
          << "the card leaves the screen at t=" << now() - opened_;
      for (const GameObject* duellist : {player, rival})
        for (const auto& corners : mesh_corners(*duellist)) {
          Camera* cam = Camera::active(scene());
          std::optional<Drawn> part;
          for (const Vec3& p : corners)
            if (const auto at = cam->world_to_screen(p, s)) {
              if (!part) part = Drawn{*at, *at};
              part->lo = glm::min(part->lo, *at);
              part->hi = glm::max(part->hi, *at);
            }
          if (!part) continue;
          const bool apart = part->hi.x <= card->lo.x || card->hi.x <= part->lo.x || part->hi.y <= card->lo.y ||
                             card->hi.y <= part->lo.y;
          EXPECT_TRUE(apart) << duellist->name() << " lies over the turned card at t=" << now() - opened_;
        }
      if (HasFailure()) return;
      ++checked;
      frame();
    }
  }
  EXPECT_GT(checked, 20) << "frames of the close-up checked";
}

// Each scene is played by its bot for a while, its labels checked every quarter second.
TEST_P(ShowTest, LabelsStayOnScreenAndApart) {
  struct Visit {
    const char* scene;
    double seconds;
  };
  for (const Visit v : {Visit{"Splash", 2}, Visit{"NewScenesComing", 2}, Visit{"Win", 6},
                        Visit{"Lose", 6}, Visit{"SlapScene", 30}, Visit{"RunnerScene", 25},
                        Visit{"Sugar", 25}, Visit{"MarbleGame_2", 25}, Visit{"MarbleGame_1", 25}}) {
    random::init_state(3);
    open(v.scene, std::string(v.scene) != "Splash" && std::string(v.scene) != "NewScenesComing" &&
                      std::string(v.scene) != "Win" && std::string(v.scene) != "Lose");
    int frames = 0;
    while (still_open() && now() - opened_ < v.seconds) {
      frame();
      if (++frames % 15 == 0) expect_labels_apart();
      if (std::string(v.scene) == "RunnerScene" && frames % 5 == 0) expect_numbers_apart();
    }
    if (std::string(v.scene) == "Splash" && still_open()) {
      tap_named("Settings");
      step(30);
      expect_labels_apart();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShowTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
