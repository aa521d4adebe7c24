#include "scenes/red_light/view.h"

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "scenes/common/props.h"
#include "scenes/red_light/scene.h"

#include <algorithm>
#include <cmath>

namespace scenes::race {

using namespace recess;
using game::Enums;

namespace {

constexpr float kChest = 1.2f;
constexpr float kHead = 2.0f;
constexpr float kShotAt = 0.5f;  // a caught runner is shot this long after it is caught

float screen_aspect() {
  return static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
}

// The race's interface covers the top of the screen (clock, bar, head icon): keep framed runners
// below it, and clear of the edges.
FrameMargins race_margins() {
  const bool landscape = screen_aspect() > 1;
  return {0.08f, 0.08f, 0.08f, landscape ? 0.36f : 0.27f};
}

// The pitch (degrees, down positive) of a view from `eye` that keeps `top` under the top margin
// while `feet` stay above the bottom one; `pitch` itself when that already holds. Where both
// cannot hold, the feet win: the runner is the player's.
float pitch_keeping_in_view(float pitch, Vec3 eye, Vec3 top, Vec3 feet, float fov, const FrameMargins& m) {
  const float half = std::tan(glm::radians(fov) * 0.5f);
  const float clear_above = std::atan(half * (1 - 2 * m.top));
  const float clear_below = std::atan(half * (1 - 2 * m.bottom));
  const float rise = std::atan2(top.y - eye.y, std::max(0.1f, top.z - eye.z));
  const float drop = std::atan2(eye.y - feet.y, std::max(0.1f, feet.z - eye.z));
  const float p = glm::radians(pitch);
  return glm::degrees(std::min(p, std::max(clear_above - rise, drop - clear_below)));
}

}  // namespace

void RaceShots::start() {
  for (auto* p : scene().find_objects_of_type<game::MainPlayer>()) {
    runners_.push_back({Ref<GameObject>(&p->game_object()), p->playerNumber, p->bloodParticle,
                        true});
    runners_.back().player = Ref<game::MainPlayer>(p);
  }
  for (auto* p : scene().find_objects_of_type<game::PlayerAI>()) {
    runners_.push_back({Ref<GameObject>(&p->game_object()), p->playerNumber, p->bloodParticle,
                        false});
    runners_.back().ai = Ref<game::PlayerAI>(p);
  }
  for (Runner& r : runners_) r.plays = r.blood ? r.blood->play_count() : 0;
}

void RaceShots::update() {
  const float dt = Time::delta_time();
  for (Runner& r : runners_) {
    r.shot_now = false;
    if (!r.root) continue;
    Enums::CharacterState state = Enums::Alive;
    if (const game::MainPlayer* p = r.player.get()) {
      state = p->characterState;
    } else if (const game::PlayerAI* ai = r.ai.get()) {
      state = ai->characterState;
    }
    r.finished = state == Enums::Finisher;
    if (state == Enums::Dead) r.caught_for = r.caught_for < 0 ? 0 : r.caught_for + dt;
    const ParticleSystem* blood = r.blood.get();
    const std::uint32_t plays = blood ? blood->play_count() : 0;
    if (plays != r.plays) {
      r.plays = plays;
      r.shot_now = r.caught_for >= 0;
    }
  }
}

void RaceCamera::start() {
  home_ = position_ = transform().position();
  home_rotation_ = rotation_ = transform().rotation();
  if (!target) return;
  position_ = target->position() + offset;
  transform().set_position(position_);
  transform().look_at(target->position() + lookOffset);
  rotation_ = transform().rotation();
}

void RaceCamera::update() {
  const float dt = std::max(Time::delta_time(), 0.0f);
  const Vec3 at = target ? target->position() : home_;
  Vec3 want_pos = target ? at + offset : home_;
  Quat want_rot = target ? look_rotation(at + lookOffset - want_pos, kUp) : home_rotation_;
  float k = sharpness;

  std::vector<Vec3> points;
  const RaceShots::Runner* own = nullptr;
  if (shots) {
    for (const auto& r : shots->runners()) {
      if (r.own) own = &r;
      if (r.own || !r.root || r.caught_for < 0 || r.caught_for > holdCaught) continue;
      const Vec3 p = r.root->transform().position();
      points.push_back(p);
      points.push_back(p + Vec3{0, kHead, 0});
    }
  }
  const float aspect = screen_aspect();
  const float fov = get_component<Camera>() ? get_component<Camera>()->vertical_fov(aspect) : 60;
  if (!target) {
    if (!points.empty()) {
      want_pos = framing_position(home_rotation_, fov, aspect, points, race_margins(), 7);
      k = cutSharpness;
    }
  } else if (own && own->caught_for >= 0) {
    // The user's own fall, seen from above and a little behind, so that no runner stands between;
    // runners caught with it stay in the picture until just after their shots, then the view
    // closes in on the user's runner alone.
    const Quat down = euler({58, 0, 0});
    points.clear();
    if (shots)
      for (const auto& r : shots->runners())
        if (!r.own && r.root && r.caught_for >= 0 && r.caught_for < kShotAt + 0.4f) {
          const Vec3 p = r.root->transform().position();
          points.push_back(p);
          points.push_back(p + Vec3{0, kHead, 0});
        }
    for (Vec3 o : {Vec3{0, 0, 0}, Vec3{0, kHead, 0}, Vec3{0.9f, 0, 0.9f}, Vec3{-0.9f, 0, -0.9f}})
      points.push_back(at + o);
    want_pos = framing_position(down, fov, aspect, points, race_margins(), 5.5f);
    want_rot = down;
    k = cutSharpness;
  } else if (!points.empty()) {
    points.push_back(at);
    points.push_back(at + Vec3{0, kHead, 0});
    // Looking 26 degrees down on the caught and the user's runner; nearer the doll, the view
    // looks up as far as the framed feet allow, so that the shooter's head stays in view too
    // (each new pitch frames the runners again from a new spot: a few rounds settle it).
    float pitch = 26;
    want_pos = framing_position(euler({pitch, 0, 0}), fov, aspect, points, race_margins(), 7);
    if (landmark) {
      Vec3 nearest = points.front();
      for (const Vec3& p : points)
        if (p.z < nearest.z) nearest = p;
      nearest.y = 0;
      const Vec3 head = landmark->position() + Vec3{0, landmarkTop, 0};
      for (int round = 0; round < 3; ++round) {
        pitch = pitch_keeping_in_view(26, want_pos, head, nearest, fov, race_margins());
        want_pos = framing_position(euler({pitch, 0, 0}), fov, aspect, points, race_margins(), 7);
      }
    }
    want_rot = euler({pitch, 0, 0});
    k = cutSharpness;
  } else if (landmark) {
    const Vec3 ahead = at + lookOffset - want_pos;
    const float pitch = glm::degrees(std::atan2(-ahead.y, std::max(0.1f, ahead.z)));
    const Vec3 head = landmark->position() + Vec3{0, landmarkTop, 0};
    want_rot = euler({pitch_keeping_in_view(pitch, want_pos, head, at, fov, race_margins()), 0, 0});
  }
  // A runner caught outside the picture is cut to at once rather than eased towards: its shot
  // comes half a second later and must be seen.
  bool cut = false;
  if (const Camera* cam = get_component<Camera>(); cam && !points.empty()) {
    const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const Mat4 view = cam->view_matrix();
    for (const Vec3& p : points) {
      const auto at_px = cam->world_to_screen(p, screen, view);
      if (!at_px || at_px->x < 0 || at_px->y < 0 || at_px->x > screen.x || at_px->y > screen.y)
        cut = true;
    }
  }
  const float blend = cut ? 1.0f : 1.0f - std::exp(-k * dt);
  position_ = glm::mix(position_, want_pos, blend);
  rotation_ = glm::slerp(rotation_, want_rot, blend);

  Vec3 jolt{0};
  if (own && own->shot_now) shaking_ = 0;
  if (shaking_ >= 0) {
    const float left = 1.0f - shaking_ / shakeTime;
    const float w = shaking_ * 60.0f;
    jolt = Vec3{std::sin(w * 1.7f), std::sin(w * 2.3f + 1.0f), 0} * shake * left;
    shaking_ += dt;
    if (shaking_ > shakeTime) shaking_ = -1;
  }
  transform().set_position(position_ + rotation_ * jolt);
  transform().set_rotation(rotation_);
}

void RaceShotFx::update() {
  if (!shots) return;
  const float dt = Time::delta_time();
  left_.resize(tracers.size(), 0);
  for (std::size_t i = 0; i < tracers.size(); ++i) {
    if (left_[i] <= 0) continue;
    left_[i] -= dt;
    if (left_[i] <= 0) {
      if (tracers[i]) tracers[i]->set_active(false);
      if (i < flashes.size() && flashes[i]) flashes[i]->set_active(false);
    }
  }
  if (guns.empty()) return;
  for (const auto& r : shots->runners()) {
    if (!r.shot_now || !r.root) continue;
    auto slot = std::find_if(left_.begin(), left_.end(), [](float t) { return t <= 0; });
    if (slot == left_.end()) slot = std::min_element(left_.begin(), left_.end());
    const std::size_t i = static_cast<std::size_t>(slot - left_.begin());
    const Vec3 to = r.root->transform().position() + Vec3{0, kChest, 0};
    const Vec3 from = *std::min_element(guns.begin(), guns.end(), [&](Vec3 a, Vec3 b) {
      return std::abs(a.x - to.x) < std::abs(b.x - to.x);
    });
    if (tracers[i]) {
      Transform& t = tracers[i]->transform();
      t.set_position((from + to) * 0.5f);
      t.look_at(to);
      t.set_local_scale({0.14f, 0.14f, glm::length(to - from)});
      tracers[i]->set_active(true);
    }
    if (i < flashes.size() && flashes[i]) {
      flashes[i]->transform().set_position(from);
      flashes[i]->set_active(true);
    }
    left_[i] = showFor;
  }
}

void RunnerLabels::update() {
  if (!shots) return;
  const float dt = Time::delta_time();
  Vec3 own{0};
  for (const auto& r : shots->runners())
    if (r.own && r.root) own = r.root->transform().position();
  Camera* cam = Camera::active(scene());
  const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  // The camera's pose, looked up once for every label rather than once per label.
  const Vec3 cam_at = cam ? cam->transform().position() : Vec3{0};

  wanted_.clear();
  for (const auto& r : shots->runners()) {
    WorldText* number = r.number.get();
    const GameObject* root = number ? r.root.get() : nullptr;
    if (!root) continue;
    WorldText& label = *number;
    const bool alive = r.caught_for < 0 && !r.finished;
    const Vec3 p = root->transform().position();
    const float d = glm::length(Vec2{p.x - own.x, p.z - own.z});
    if (alive && !label.text.empty() && (r.own || d <= nearRadius)) {
      const Vec3 at = label.transform().position();
      wanted_.push_back({&label, at, cam ? glm::length(at - cam_at) : d, r.own});
    } else {
      label.color.a = std::max(0.0f, label.color.a - fadeSpeed * dt);
    }
  }
  // Nearest first, the user's own before all: a label whose box would cover one already kept,
  // or cross the screen's edge, fades instead.
  std::sort(wanted_.begin(), wanted_.end(), [](const Shown& a, const Shown& b) {
    return a.own != b.own ? a.own : a.distance < b.distance;
  });
  kept_.clear();
  const float fov = cam ? cam->vertical_fov(screen.x / screen.y) : 60;
  const float f = 1.0f / std::tan(glm::radians(fov) * 0.5f) * screen.y * 0.5f;
  const Mat4 view = cam ? cam->view_matrix() : Mat4(1.0f);
  const Vec3 cam_forward = cam ? cam->transform().rotation() * kForward : kForward;
  for (const Shown& s : wanted_) {
    bool clear = true;
    if (cam) {
      if (const auto c = cam->world_to_screen(s.at, screen, view)) {
        const float z = std::max(0.1f, glm::dot(s.at - cam_at, cam_forward));
        const float h = s.label->size * f / z;
        const Vec2 half{h * 0.3f * static_cast<float>(s.label->text.size()) + 4, h * 0.5f + 2};
        // A number the screen's edge would cut reads as another number: it fades instead.
        clear = c->x - half.x >= 0 && c->x + half.x <= screen.x && c->y - half.y >= 0 &&
                c->y + half.y <= screen.y;
        for (const auto& [kc, kh] : kept_)
          if (std::abs(kc.x - c->x) < kh.x + half.x && std::abs(kc.y - c->y) < kh.y + half.y)
            clear = false;
        if (clear) kept_.push_back({*c, half});
      }
    }
    float& a = s.label->color.a;
    a = clear ? std::min(1.0f, a + fadeSpeed * dt) : std::max(0.0f, a - fadeSpeed * dt);
  }
}

RaceShots& build_race_view(Scene& s, GameObject& player_camera, GameObject& finish_camera,
                           GameObject& player) {
  GameObject& root = s.create("RaceView");
  RaceShots& shots = root.add_component<RaceShots>();
  auto& labels = root.add_component<RunnerLabels>();
  labels.shots = Ref<RaceShots>(&shots);
  auto& fx = root.add_component<RaceShotFx>();
  fx.shots = Ref<RaceShots>(&shots);
  // The shots come from either side of the doll's chest.
  const float gun_x = 0.25f * kDollHeight, gun_y = 0.59f * kDollHeight;
  fx.guns = {{-gun_x, gun_y, kDollZ - 0.9f}, {gun_x, gun_y, kDollZ - 0.9f}};
  for (int i = 0; i < 8; ++i) {
    GameObject& tracer = make_prop(s, "Tracer", Primitive::Cube, {0, 0, 0}, {1, 1, 1},
                                   {1, 0.92f, 0.45f, 1}, &root);
    tracer.get_component<MeshRenderer>()->material = make_material({1, 0.92f, 0.45f, 1}, "Unlit");
    tracer.get_component<MeshRenderer>()->cast_shadows = false;
    tracer.set_active(false);
    fx.tracers.emplace_back(&tracer);
    GameObject& flash = make_prop(s, "MuzzleFlash", Primitive::Sphere, {0, 0, 0},
                                  {1.1f, 1.1f, 1.1f}, {1, 0.85f, 0.3f, 1}, &root);
    flash.get_component<MeshRenderer>()->material = make_material({1, 0.85f, 0.3f, 1}, "Unlit");
    flash.get_component<MeshRenderer>()->cast_shadows = false;
    flash.set_active(false);
    fx.flashes.emplace_back(&flash);
  }
  auto& finish = finish_camera.add_component<RaceCamera>();
  finish.shots = Ref<RaceShots>(&shots);
  auto& view = player_camera.add_component<RaceCamera>();
  view.shots = Ref<RaceShots>(&shots);
  view.target = Ref<Transform>(&player.transform());
  if (GameObject* head = s.find("DollHead")) {
    view.landmark = Ref<Transform>(&head->transform());
    view.landmarkTop = 0.12f * kDollHeight;  // from the middle of her head to her hair's top
  }
  return shots;
}

}  // namespace scenes::race
