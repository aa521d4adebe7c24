#include "scenes/red_light/view.h"

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/physics/character_mover.h"
#include "engine/scene/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "scenes/common/figure.h"
#include "scenes/common/props.h"
#include "scenes/common/ui_kit.h"
#include "scenes/red_light/scene.h"

#include <algorithm>
#include <cmath>
#include <optional>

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

// Victims framed in the lower two thirds of the screen: the top third holds the clock, the light
// and the doll.
FrameMargins lower_two_thirds() {
  const bool landscape = screen_aspect() > 1;
  return {0.08f, 0.08f, 0.08f, landscape ? 0.4f : 0.34f};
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

// The fixed turn `r` from `eye` swung about the vertical, no more than needed, so that a column
// `radius` wide standing at `body` reaches no further than `share` of the screen's width in from
// the side edge it stands at (or lies wholly beyond it).
Quat turned_aside(Quat r, Vec3 eye, Vec3 body, float radius, float fov, float aspect, float share) {
  const Vec3 f = r * kForward;
  const Vec3 d = body - eye;
  const float dist = std::sqrt(d.x * d.x + d.z * d.z);
  if (dist <= radius) return r;
  float bearing = std::atan2(d.x, d.z) - std::atan2(f.x, f.z);
  bearing = std::remainder(bearing, 2 * glm::pi<float>());
  const float half = std::atan(std::tan(glm::radians(fov) / 2) * aspect);
  const float inner = std::abs(bearing) - std::asin(radius / dist);
  const float least = std::atan((1 - 2 * share) * std::tan(half));
  if (inner >= least) return r;
  return glm::angleAxis((least - inner) * (bearing > 0 ? -1.0f : 1.0f), kUp) * r;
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
  for (Runner& r : runners_) {
    r.plays = r.blood ? r.blood->play_count() : 0;
    if (!r.root) continue;
    r.hips = Ref<GameObject>(r.root->find_child("Hips"));
    r.shadow = Ref<GameObject>(r.root->find_child("Shadow"));
  }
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
  // Red light lasts, for the view, until the doll faces away again: then the view cuts back.
  const bool watching = !watcher || watcher->forward().z < 0.9f;
  if (!watching) {
    punched_ = false;
    punching_ = -1;
  }

  const RaceShots::Runner* own = nullptr;
  std::vector<const RaceShots::Runner*> caught;
  if (shots) {
    for (const auto& r : shots->runners()) {
      if (r.own) own = &r;
      // Once green, only a runner whose shot is still to come stays framed.
      if (r.own || !r.root || r.caught_for < 0 || r.caught_for > holdCaught) continue;
      if (!watching && r.caught_for > kShotAt + 0.3f) continue;
      caught.push_back(&r);
      if (r.shot_now && !punched_ && target) {
        punched_ = true;
        punching_ = 0;
        punched_on_ = r.root;
      }
    }
  }

  std::vector<Vec3> points;
  auto frame_body = [&](Vec3 p) {
    points.push_back(p);
    points.push_back(p + Vec3{0, kHead, 0});
  };
  for (const auto* r : caught) frame_body(r->root->transform().position());
  const float aspect = screen_aspect();
  // On a wide screen the finish view turns aside from the doll, and the user's runner, over the
  // line near her, would slip to the picture's edge: there it frames the user's runner with the
  // caught, so that it and the line read first.
  if (!target && !points.empty() && own && own->root && own->caught_for < 0)
    frame_body(own->root->transform().position());
  const float fov = get_component<Camera>() ? get_component<Camera>()->vertical_fov(aspect) : 60;
  const FrameMargins lower = lower_two_thirds();
  if (!target) {
    // On a wide screen the doll, close beside this view, would fill a side of it: the view turns
    // away until she is a figure at its edge, and what it frames, it frames from that turn.
    // A framing that brings the view nearer her is turned again from there: two rounds settle it.
    for (int round = 0; round < 2; ++round) {
      if (keepAside)
        want_rot = turned_aside(home_rotation_, want_pos, keepAside->position(), asideRadius, fov, aspect, asideShare);
      if (!points.empty()) {
        want_pos = glm::clamp(framing_position(want_rot, fov, aspect, points, lower, 7), boundsLo, boundsHi);
        k = cutSharpness;
      }
    }
    // Nor does the framing bring the view nearer her than where it was placed: it backs away
    // along its own line of sight, which keeps the framed in the picture.
    if (keepAside) {
      const Vec3 back = -(want_rot * kForward);
      int step = 0;
      for (; step < 40 && glm::length(Vec3{1, 0, 1} * (want_pos - keepAside->position())) <
                              glm::length(Vec3{1, 0, 1} * (home_ - keepAside->position()));
           ++step)
        want_pos += back * 0.5f;
      want_pos = glm::clamp(want_pos, boundsLo, boundsHi);
      // A view backed away takes the turn its new place asks for.
      if (step > 0)
        want_rot = turned_aside(home_rotation_, want_pos, keepAside->position(), asideRadius, fov, aspect, asideShare);
    }
    want_pos = glm::clamp(want_pos, boundsLo, boundsHi);
  } else if (own && own->caught_for >= 0) {
    // The user's own catch, seen from behind and to one side, near enough to read the fall and
    // far enough that the runners beside it stay small; runners caught with it stay in the
    // picture until just after their shots. Whoever stands in front is hidden (RunnerFader).
    punching_ = -1;
    const Quat three_quarter = euler({ownPitch, -32, 0});
    points.clear();
    if (shots)
      for (const auto& r : shots->runners())
        if (!r.own && r.root && r.caught_for >= 0 && r.caught_for < kShotAt + 0.4f)
          frame_body(r.root->transform().position());
    // The fallen body's ground round its feet, and as high as it lies.
    for (Vec3 o : {Vec3{0, 0.8f, 0}, Vec3{ownRoom, 0, ownRoom}, Vec3{-ownRoom, 0, -ownRoom},
                   Vec3{ownRoom, 0, -ownRoom}, Vec3{-ownRoom, 0, ownRoom}})
      points.push_back(at + o);
    want_pos = framing_position(three_quarter, fov, aspect, points, lower, ownDistance);
    want_pos.y = std::max(want_pos.y, 1.2f);
    want_rot = three_quarter;
    k = cutSharpness;
  } else if (punching_ >= 0 && punched_on_) {
    // The punch-in: the first runner hit, alone and close, as its shot lands.
    const Vec3 p = punched_on_->transform().position();
    points.clear();
    for (Vec3 o : {Vec3{0, 0, 0}, Vec3{0, kHead, 0}, Vec3{0.7f, 0, 0}, Vec3{-0.7f, 0, 0}})
      points.push_back(p + o);
    const Quat close = euler({punchPitch, 0, 0});
    want_pos = framing_position(close, fov, aspect, points, lower, 3);
    want_rot = close;
    k = punchSharpness;
    punching_ += dt;
    if (punching_ > punchFor) punching_ = -1;
  } else if (!points.empty()) {
    frame_body(at);
    // Looking 26 degrees down on the caught and the user's runner, the caught in the lower two
    // thirds of the screen; nearer the doll, the view looks up as far as the framed feet allow,
    // so that the shooter's head stays in view too (each new pitch frames the runners again
    // from a new spot: a few rounds settle it).
    float pitch = 26;
    want_pos = framing_position(euler({pitch, 0, 0}), fov, aspect, points, lower, 5);
    if (landmark) {
      Vec3 nearest = points.front();
      for (const Vec3& p : points)
        if (p.z < nearest.z) nearest = p;
      nearest.y = 0;
      const Vec3 head = landmark->position() + Vec3{0, landmarkTop, 0};
      for (int round = 0; round < 3; ++round) {
        pitch = pitch_keeping_in_view(26, want_pos, head, nearest, fov, race_margins());
        want_pos = framing_position(euler({pitch, 0, 0}), fov, aspect, points, lower, 5);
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
  // comes half a second later and must be seen. Leaving the caught for the follow view (green
  // again) is a cut too.
  const bool framing = !points.empty();
  bool cut = framing_ && !framing && target;
  framing_ = framing;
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
  hit_on_.resize(tracers.size());
  for (std::size_t i = 0; i < tracers.size(); ++i) {
    if (left_[i] <= 0) continue;
    left_[i] -= dt;
    if (left_[i] <= 0) {
      if (tracers[i]) tracers[i]->set_active(false);
      if (i < flashes.size() && flashes[i]) flashes[i]->set_active(false);
      if (i < hits.size() && hits[i]) hits[i]->set_active(false);
    } else if (i < hits.size() && hits[i] && hit_on_[i]) {
      // The burst swells at once and shrinks away on the runner as it falls.
      const float f = left_[i] / showFor;
      hits[i]->transform().set_position(hit_on_[i]->transform().position() + Vec3{0, kChest, 0});
      hits[i]->transform().set_local_scale(Vec3{1.3f * f});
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
    if (i < hits.size() && hits[i]) {
      hits[i]->transform().set_position(to);
      hits[i]->transform().set_local_scale(Vec3{1.3f});
      hits[i]->set_active(true);
      hit_on_[i] = r.root;
    }
    left_[i] = showFor;
  }
}

void CaughtSpace::update() {
  if (!shots) return;
  bodies_.clear();
  for (const auto& r : shots->runners()) {
    if (!r.root || r.caught_for < 0) continue;
    // The body falls from where the runner stood: its middle lies between the feet and the hips.
    const Transform& t = r.root->transform();
    Vec3 middle = t.position();
    if (const GameObject* hips = r.hips.get()) middle = (middle + hips->transform().position()) * 0.5f;
    middle.y = 0;
    bodies_.push_back(middle);
  }
  if (bodies_.empty()) return;
  for (const auto& r : shots->runners()) {
    if (!r.root || r.caught_for >= 0) continue;
    CharacterMover* mover = r.root->get_component<CharacterMover>();
    if (!mover) continue;
    const Vec3 p = r.root->transform().position();
    Vec3 push{0};
    for (const Vec3& b : bodies_) {
      Vec3 d{p.x - b.x, 0, p.z - b.z};
      const float len = glm::length(d);
      if (len >= radius) continue;
      // Straight out from the middle; one standing on it exactly steps back towards the start.
      d = len > 1e-4f ? d / len : Vec3{0, 0, -1};
      push += d * (radius - len);
    }
    if (glm::length(push) > 1e-5f) mover->move(push);
  }
}

namespace {

// The box a body covers on the screen: a column `half` wide from `feet` up `height` metres,
// seen by `cam`; empty when any of it is behind the camera.
std::optional<std::pair<Vec2, Vec2>> screen_box(const Camera& cam, const Mat4& view, Vec2 screen,
                                                Vec3 feet, float half, float height) {
  Vec2 lo{1e9f}, hi{-1e9f};
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner = feet + Vec3{i & 1 ? half : -half, i & 2 ? height : 0, i & 4 ? half : -half};
    const auto at = cam.world_to_screen(corner, screen, view);
    if (!at) return std::nullopt;
    lo = glm::min(lo, *at);
    hi = glm::max(hi, *at);
  }
  return std::pair{lo, hi};
}

}  // namespace

void RunnerFader::update() {
  if (!shots) return;
  Camera* cam = Camera::active(scene());
  if (!cam) return;
  const Vec3 eye = cam->transform().position();
  const Vec3 forward = cam->transform().rotation() * kForward;
  const RaceShots::Runner* seen = nullptr;
  const GameObject* punched = view && view->get_component<Camera>() == cam ? view->punched_on() : nullptr;
  for (const auto& r : shots->runners()) {
    if (r.root && r.root.get() == punched) seen = &r;
    if (r.own && r.root && r.caught_for >= 0) {
      seen = &r;
      break;
    }
  }
  // What the runner seen covers on the screen: standing, its column; fallen, the ground round
  // where it lies.
  const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(std::max(1, Screen::height()))};
  const Mat4 view_matrix = cam->view_matrix();
  std::optional<std::pair<Vec2, Vec2>> seen_box;
  float seen_depth = 0;
  if (seen) {
    Vec3 at = seen->root->transform().position();
    seen_depth = glm::dot(at + Vec3{0, 1, 0} - eye, forward);
    const bool fallen = seen->caught_for >= 0;
    if (const GameObject* hips = seen->hips.get(); fallen && hips)
      at = Vec3{(at.x + hips->transform().position().x) * 0.5f, at.y, (at.z + hips->transform().position().z) * 0.5f};
    seen_box = screen_box(*cam, view_matrix, screen, at, fallen ? 0.8f : 0.4f, fallen ? 0.6f : kHead);
  }
  // A standing runner at depth z covers about kHead * 0.7 * f^2 / z^2 of the screen's pixels.
  const float f = screen.y * 0.5f / std::tan(glm::radians(cam->vertical_fov(screen.x / screen.y)) * 0.5f);
  const float big_within = f * std::sqrt(kHead * 0.7f / (bigShare * screen.x * screen.y));
  for (const auto& r : shots->runners()) {
    if (!r.root || r.own || &r == seen) continue;
    GameObject* body = r.hips.get();
    if (!body) continue;
    // Nearest point of the runner's upright body (feet to head) to the camera.
    const Vec3 feet = r.root->transform().position();
    const Vec3 nearest{feet.x, std::clamp(eye.y, feet.y, feet.y + kHead), feet.z};
    bool hide = glm::length(nearest - eye) < nearReach;
    // In front of the runner seen, a runner goes when it would take much of the picture or
    // stand over that runner on the screen; but not one caught with the user's runner whose
    // shot is still to come (the view frames it).
    const bool awaiting_shot = seen && seen->own && r.caught_for >= 0 && r.caught_for < kShotAt + 0.4f;
    if (!hide && seen && !awaiting_shot) {
      const float depth = glm::dot(feet + Vec3{0, 1, 0} - eye, forward);
      if (depth < seen_depth - frontClear) {
        hide = depth < big_within;
        if (!hide && seen_box) {
          const auto box = screen_box(*cam, view_matrix, screen, feet, 0.35f, kHead);
          hide = !box || (box->first.x < seen_box->second.x && seen_box->first.x < box->second.x &&
                          box->first.y < seen_box->second.y && seen_box->first.y < box->second.y);
        }
      }
    }
    if (body->active_self() == hide) body->set_active(!hide);
    // Its shadow on the ground goes with it.
    if (GameObject* shadow = r.shadow.get(); shadow && shadow->active_self() == hide)
      shadow->set_active(!hide);
  }
}

void PlayerMarker::update() {
  GameObject* ring_o = ring.get();
  GameObject* tag_o = tag.get();
  if (!ring_o || !tag_o) return;
  Camera* cam = Camera::active(scene());
  bool shown = false, tag_clear = false;
  if (cam && target) {
    const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const Mat4 view = cam->view_matrix();
    const Vec3 feet = target->position() + Vec3{0, 0.02f, 0};
    const Quat rot = cam->transform().rotation();
    Vec3 across = rot * kRight;
    across.y = 0;
    across = glm::length(across) > 1e-4f ? glm::normalize(across) : kRight;
    const Vec3 along{-across.z, 0, across.x};
    const auto c = cam->world_to_screen(feet, screen, view);
    const auto l = cam->world_to_screen(feet - across * ringRadius, screen, view);
    const auto r = cam->world_to_screen(feet + across * ringRadius, screen, view);
    const auto n = cam->world_to_screen(feet - along * ringRadius, screen, view);
    const auto f = cam->world_to_screen(feet + along * ringRadius, screen, view);
    // Over the head standing, just over the body once fallen: the hips tell which.
    float over = tagHeight;
    if (const GameObject* hips = target->game_object().find_child("Hips"))
      over = std::clamp((hips->transform().position().y - feet.y) * tagHeight / figure::kHipHeight, 0.9f, tagHeight);
    const auto top = cam->world_to_screen(target->position() + Vec3{0, over, 0}, screen, view);
    if (c && l && r && n && f && top) {
      const float k = Canvas::scale_factor();
      shown = c->x > -50 && c->x < screen.x + 50 && top->y < screen.y + 50 && c->y > -50;
      // The chip keeps out of the band the displays take at the top of the screen.
      const float band = screen.x > screen.y ? 0.42f : 0.3f;
      tag_clear = top->y + 60 * k < screen.y * (1 - band);
      UIRect* rr = ring_o->get_component<UIRect>();
      rr->size = {std::max(20.0f, glm::length(*r - *l) / k), std::max(10.0f, std::abs(f->y - n->y) / k + 8)};
      ring_o->transform().set_local_position({c->x / k, c->y / k, 0});
      // The chip (150 x 96 reference units about its centre) stays whole on screen when the
      // runner is at an edge.
      const float half_w = 75 * k, half_h = 48 * k;
      const float tag_x = std::clamp(top->x, half_w, std::max(half_w, screen.x - half_w));
      const float tag_y = std::max(top->y, half_h);
      tag_o->transform().set_local_position({tag_x / k, tag_y / k, 0});
    }
  }
  bool quiet = false;
  for (const auto& q : quietWhile)
    if (q && q->active_in_hierarchy()) quiet = true;
  // While the doll watches, the chip steps back (see-through), so that a runner shot behind it
  // still reads.
  if (CanvasGroup* g = tag_o->get_component<CanvasGroup>()) {
    const bool watched = watcher && watcher->forward().z < 0.9f;
    g->alpha = watched ? 0.4f : 1.0f;
  }
  if (ring_o->active_self() != shown) ring_o->set_active(shown);
  const bool tag_shown = shown && tag_clear && !quiet;
  if (tag_o->active_self() != tag_shown) tag_o->set_active(tag_shown);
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
    // A runner hidden from the view (RunnerFader) takes its label with it at once.
    const GameObject* body = root->child(0);
    if (body && !body->active_self()) {
      label.color.a = 0;
      continue;
    }
    const bool wanted = alive && !label.text.empty() && (r.own || d <= nearRadius);
    // A label still fading out keeps its place on the screen until it is gone.
    if (!wanted && label.color.a <= 0.003f) continue;
    const Vec3 at = label.transform().position();
    wanted_.push_back({&label, at, cam ? glm::length(at - cam_at) : d, r.own, wanted});
  }
  // The user's own first; then those fading out, which hold their place; then the ones shown
  // already before new ones, nearest first. A label whose box would cover one already placed,
  // or cross the screen's edge, fades instead.
  auto rank = [](const Shown& s) { return s.own ? 0 : !s.wanted ? 1 : s.label->color.a >= 0.5f ? 2 : 3; };
  std::sort(wanted_.begin(), wanted_.end(), [&](const Shown& a, const Shown& b) {
    return rank(a) != rank(b) ? rank(a) < rank(b) : a.distance < b.distance;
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
        // The number with its chip round it.
        const Vec2 half{h * 0.3f * static_cast<float>(s.label->text.size()) + h * 0.22f + 4, h * 0.56f + 2};
        // A number the screen's edge would cut reads as another number: it fades instead.
        clear = c->x - half.x >= 0 && c->x + half.x <= screen.x && c->y - half.y >= 0 &&
                c->y + half.y <= screen.y;
        for (const auto& [kc, kh] : kept_)
          if (std::abs(kc.x - c->x) < kh.x + half.x && std::abs(kc.y - c->y) < kh.y + half.y)
            clear = false;
        if (clear) {
          kept_.push_back({*c, half});
        } else if (!s.wanted || s.label->color.a > 0) {
          // Shown (or fading out) where one ranked before it now stands: it goes at once rather
          // than fade across the other.
          s.label->color.a = 0;
        }
      }
    }
    float& a = s.label->color.a;
    a = s.wanted && clear ? std::min(1.0f, a + fadeSpeed * dt) : std::max(0.0f, a - fadeSpeed * dt);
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
  // Glowing (unlit) pieces shown only for a moment: they cast no shadow.
  auto glow = [&](const char* name, Primitive mesh, float size, Color c) -> GameObject& {
    GameObject& o = make_prop(s, name, mesh, {0, 0, 0}, Vec3{size}, c, &root);
    o.get_component<MeshRenderer>()->material = make_material(c, "Unlit");
    o.get_component<MeshRenderer>()->cast_shadows = false;
    o.set_active(false);
    return o;
  };
  for (int i = 0; i < 8; ++i) {
    fx.tracers.emplace_back(&glow("Tracer", Primitive::Cube, 1, {1, 0.92f, 0.45f, 1}));
    fx.flashes.emplace_back(&glow("MuzzleFlash", Primitive::Sphere, 1.1f, {1, 0.85f, 0.3f, 1}));
    fx.hits.emplace_back(&glow("HitFlash", Primitive::Sphere, 1.3f, {1, 0.97f, 0.8f, 1}));
  }
  root.add_component<CaughtSpace>().shots = Ref<RaceShots>(&shots);
  Transform* doll = s.find("Doll") ? &s.find("Doll")->transform() : nullptr;
  auto& finish = finish_camera.add_component<RaceCamera>();
  finish.shots = Ref<RaceShots>(&shots);
  finish.watcher = Ref<Transform>(doll);
  // Inside the walls, over the heads, short of the back wall.
  finish.boundsLo = {-kHalfWidth + 1.5f, 3, kStartLine - 20};
  finish.boundsHi = {kHalfWidth - 1.5f, 16, kDollZ + 6};
  finish.keepAside = Ref<Transform>(doll);
  auto& view = player_camera.add_component<RaceCamera>();
  view.shots = Ref<RaceShots>(&shots);
  view.target = Ref<Transform>(&player.transform());
  view.watcher = Ref<Transform>(doll);
  if (GameObject* head = s.find("DollHead")) {
    view.landmark = Ref<Transform>(&head->transform());
    view.landmarkTop = 0.12f * kDollHeight;  // from the middle of her head to her hair's top
  }
  // Made after the views, so that it hides by where they stand in this frame.
  auto& fader = root.add_component<RunnerFader>();
  fader.shots = Ref<RaceShots>(&shots);
  fader.view = Ref<RaceCamera>(&view);
  return shots;
}

void build_player_marker(Scene& s, GameObject& player, std::vector<GameObject*> quiet) {
  // Over the 3D view, the red overlay and the joystick (whose ring the thumb may put over the
  // runner), under the race's displays and the countdown.
  GameObject& canvas = make_canvas(s, "PlayerMarkCanvas", 0);
  GameObject& area = stretch(make_rect(s, canvas, "PlayerMarkArea", {0, 0}, {1080, 1920}));
  constexpr Color kOwn{0.98f, 0.22f, 0.55f, 1};
  GameObject& ring = make_rect(s, area, "PlayerRing", {0, 0}, {120, 40}, {0, 0});
  Image& band = make_image(s, ring, "PlayerRingBand", {0, 0}, {120, 40}, kOwn, "ring");
  stretch(band.game_object());
  band.raycast_target = false;
  GameObject& tag = make_rect(s, area, "PlayerTag", {0, 0}, {150, 96}, {0, 0});
  Image& chip = make_image(s, tag, "PlayerTagChip", {0, 14}, {150, 68}, kOwn, "rounded");
  chip.raycast_target = false;
  Image& point = make_image(s, tag, "PlayerTagPoint", {0, -30}, {26, 26}, kOwn, "dot");
  point.raycast_target = false;
  make_text(s, tag, "PlayerTagText", "You", {0, 14}, {150, 68}, 48);
  auto& mark = canvas.add_component<PlayerMarker>();
  mark.target = Ref<Transform>(&player.transform());
  mark.ring = Ref<GameObject>(&ring);
  mark.tag = Ref<GameObject>(&tag);
  tag.add_component<CanvasGroup>();
  if (GameObject* doll = s.find("Doll")) mark.watcher = Ref<Transform>(&doll->transform());
  for (GameObject* q : quiet) mark.quietWhile.emplace_back(q);
}

}  // namespace scenes::race
