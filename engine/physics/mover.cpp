// The character mover's sweep: analytic capsule-to-solid distances and a per-candidate
// time-of-impact search, over the static tree's candidates. The distance between a convex
// shape moving along a line and another convex shape is convex in time, so Newton steps from
// the start never pass the first contact and settle in one to three evaluations; a contact the
// capsule moves along or away from is skipped at once. That is what keeps 1,000 movers cheap.
// Depends on the world (engine/physics/world.h).
// Limits: no step-up; at most four slides per move; depenetration is one push per candidate.
#include "engine/physics/world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace recess::physics_detail {

namespace {

constexpr int kMaxSlides = 4;
constexpr int kMaxNewton = 8;
constexpr float kContactTolerance = 1e-4f;
// Metres a mover's cached tree answer reaches beyond the box a move needs.
constexpr float kCandidateMargin = 0.25f;

Vec3 closest_on_segment(Vec3 a, Vec3 b, Vec3 p) {
  const Vec3 d = b - a;
  const float dd = glm::dot(d, d);
  const float t = dd > 1e-12f ? std::clamp(glm::dot(p - a, d) / dd, 0.0f, 1.0f) : 0.0f;
  return a + d * t;
}

// Closest points of segments p1-q1 and p2-q2.
void closest_segments(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
  const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0, t = 0;
  if (a <= 1e-12f && e <= 1e-12f) {
  } else if (a <= 1e-12f) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= 1e-12f) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2), den = a * e - b * b;
      s = den > 1e-12f ? std::clamp((b * f - c * e) / den, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

Gap from_points(Vec3 on_capsule_axis, Vec3 on_solid, float radii) {
  const Vec3 diff = on_capsule_axis - on_solid;
  const float len = glm::length(diff);
  if (len > 1e-6f) return {len - radii, diff / len};
  return {-radii, kUp};
}

Gap box_gap(const Solid& s, Vec3 a, Vec3 b, float r) {
  // Most level ground and walls are not turned: skip the rotations for them.
  const bool turned = s.q.w != 1.0f;
  const Quat inv = glm::conjugate(s.q);
  const Vec3 la = turned ? inv * (a - s.c) : a - s.c;
  const Vec3 lb = turned ? inv * (b - s.c) : b - s.c;
  const Vec3 d = lb - la;
  const float dd = glm::dot(d, d);
  // Alternate between the segment and the box: for two convex sets this walks to their
  // closest pair, and a capsule near a face or an edge gets there in two or three rounds.
  float t = 0.5f;
  for (int i = 0; i < 6; ++i) {
    const Vec3 q = glm::clamp(la + d * t, -s.half, s.half);
    const float nt = dd > 1e-12f ? std::clamp(glm::dot(q - la, d) / dd, 0.0f, 1.0f) : 0.0f;
    const bool done = std::fabs(nt - t) < 1e-5f;
    t = nt;
    if (done) break;
  }
  const Vec3 p = la + d * t;
  const Vec3 q = glm::clamp(p, -s.half, s.half);
  const Vec3 diff = p - q;
  const float len = glm::length(diff);
  if (len > 1e-6f) return {len - r, turned ? s.q * (diff / len) : diff / len};
  // The axis is inside the box: push out through the nearest face.
  int axis = 0;
  float depth = s.half.x - std::fabs(p.x);
  for (int k = 1; k < 3; ++k) {
    const float dk = s.half[k] - std::fabs(p[k]);
    if (dk < depth) depth = dk, axis = k;
  }
  Vec3 n{0, 0, 0};
  n[axis] = p[axis] < 0 ? -1.0f : 1.0f;
  return {-depth - r, s.q * n};
}

}  // namespace

Gap capsule_gap(const Solid& s, Vec3 a, Vec3 b, float r) {
  switch (s.type) {
    case Solid::Type::Box:
      return box_gap(s, a, b, r);
    case Solid::Type::Sphere:
      return from_points(closest_on_segment(a, b, s.c), s.c, r + s.r);
    case Solid::Type::Capsule: {
      Vec3 c1, c2;
      closest_segments(a, b, s.a, s.b, c1, c2);
      return from_points(c1, c2, r + s.r);
    }
  }
  return {1e30f, kUp};
}

MoverHit World::move(CharacterMover& m, Vec3 displacement) {
  refresh_fresh();
  Transform& tr = m.transform();
  const float r = std::max(m.radius.get(), 1e-4f);
  const float hs = std::max(0.0f, 0.5f * m.height - r);
  const float skin = std::max(m.skin_width, 0.0f);
  const int layer = m.game_object().layer();
  const float cos_slope = std::cos(glm::radians(std::clamp(m.slope_limit, 0.0f, 90.0f)));
  Vec3 pos = tr.position() + m.center.get();

  const Vec3 ext{r + 2 * skin, hs + r + 2 * skin, r + 2 * skin};
  const Vec3 lo = glm::min(pos, pos + displacement) - ext;
  const Vec3 hi = glm::max(pos, pos + displacement) + ext;
  if (Actor* self = m.actor_) {
    // A runner covers a few centimetres a frame: the tree is asked for a box grown by a margin,
    // and while a move's box stays inside it (and the tree stands) its answer serves again. The
    // extra solids lie beyond reach of the sweep, so the result is the same; the step's trigger
    // check reads the same list.
    const bool kept = self->near_valid && self->near_revision == tree_revision_ &&
                      glm::all(glm::lessThanEqual(self->near_lo, lo)) &&
                      glm::all(glm::lessThanEqual(hi, self->near_hi));
    if (!kept) {
      const Vec3 margin{kCandidateMargin, kCandidateMargin, kCandidateMargin};
      self->near_lo = lo - margin;
      self->near_hi = hi + margin;
      candidates(self->near_lo, self->near_hi, self->near);
      self->near_revision = tree_revision_;
      self->near_valid = true;
    }
  } else {
    candidates(lo, hi, scratch_);
  }
  // What the capsule can run into: solids other than itself, on layers that meet its own.
  auto blocks = [&](const Actor* a) {
    return !a->desc.trigger && &a->collider->game_object() != &m.game_object() &&
           layers_collide(a->desc.layer, layer);
  };
  if (Actor* self = m.actor_) {
    scratch_.clear();
    for (Actor* a : self->near)
      if (blocks(a)) scratch_.push_back(a);
  } else {
    std::erase_if(scratch_, [&](Actor* a) { return !blocks(a); });
  }
  const Vec3 up_off{0, hs, 0};
  auto gap = [&](const Actor* a, Vec3 p) { return capsule_gap(a->solid, p - up_off, p + up_off, r); };

  // The gaps at the start serve both the push out of anything the mover was left inside and
  // the first Newton step of the first slide.
  start_gaps_.clear();
  const Vec3 start = pos;
  bool pushed = false;
  for (const Actor* a : scratch_) {
    const Gap g = gap(a, pos);
    if (g.d < 0) {
      pos += g.n * (skin - g.d);
      pushed = true;
    }
    start_gaps_.push_back(g);
  }

  MoverHit flags = MoverHit::None;
  Vec3 remaining = displacement;
  for (int slide = 0; slide < kMaxSlides; ++slide) {
    if (glm::dot(remaining, remaining) < 1e-14f) break;
    float first = 1.0f;
    Vec3 normal{0, 0, 0};
    bool hit = false;
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
      const Actor* a = scratch_[i];
      float t = 0;
      Gap g{};
      for (int k = 0; k < kMaxNewton; ++k) {
        // A slide that starts where the move did (it met the ground at once) asks the start's
        // question again: the start's answer serves, bit for bit the same.
        const Vec3 at = pos + remaining * t;
        const bool asked = k == 0 && ((slide == 0 && !pushed) ||
                                      std::memcmp(&at, &start, sizeof(Vec3)) == 0);
        g = asked ? start_gaps_[i] : gap(a, at);
        const float d = g.d - skin;
        const float approach = -glm::dot(remaining, g.n);
        if (d <= kContactTolerance) {
          if (approach <= 0) t = 2;  // touching, but moving along or away
          break;
        }
        if (approach <= 1e-9f) {
          t = 2;
          break;
        }
        t += d / approach;
        if (t >= first) break;
      }
      if (t < first) {
        first = t;
        normal = g.n;
        hit = true;
      }
    }
    pos += remaining * first;
    if (!hit) break;
    if (normal.y > cos_slope) flags = flags | MoverHit::Below;
    else if (normal.y < -cos_slope) flags = flags | MoverHit::Above;
    else flags = flags | MoverHit::Sides;
    remaining *= 1.0f - first;
    const float into = glm::dot(remaining, normal);
    if (into < 0) remaining -= normal * into;
  }
  tr.set_position(pos - m.center.get());
  return flags;
}

}  // namespace recess::physics_detail
