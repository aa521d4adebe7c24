// PoseTable: a clip's pose sampled once at a fixed rate, each part's offset and turn (as a
// quaternion) per sample, so that a frame's pose is two neighbouring samples interpolated instead
// of the clip's pose function and its Euler turns run again for every figure that plays it.
// At a sample's own time (the clip's ends among them) the table gives the function's pose; in
// between it is off by the curve's bend over a 240th of a second, far below a part's size.
// Depends on: anim/animation_clip. Limits: the pose function must depend on the time alone (as
// AnimationClip asks); a clip longer than kMaxIntervals / kRate seconds is sampled more coarsely.
#pragma once

#include "engine/anim/animation_clip.h"

#include <string>
#include <vector>

namespace recess {

class PoseTable {
 public:
  static constexpr float kRate = 240;         // samples per second of the clip
  static constexpr int kMaxIntervals = 4096;  // the most a long clip is cut into

  struct PartSample {
    Vec3 offset{0, 0, 0};
    Quat turn{1, 0, 0, 0};
  };
  // Where a normalized time falls: between samples `at` and `at + 1`, `w` of the way.
  struct Place {
    int at = 0;
    float w = 0;
  };

  explicit PoseTable(const AnimationClip& clip);

  // Every part the clip names at any of its samples, in the order first named.
  const std::vector<std::string>& parts() const { return parts_; }
  Place place(float normalized_time) const;
  // Part `part` at a place: offsets mixed linearly, turns normalized-linearly (the neighbours
  // are a fraction of a degree apart, where that and the spherical blend agree).
  PartSample at(const Place& p, std::size_t part) const {
    const PartSample& a = sample(p.at, part);
    if (p.w <= 0) return a;
    const PartSample& b = sample(p.at + 1, part);
    PartSample out;
    out.offset = a.offset == b.offset ? a.offset : a.offset + (b.offset - a.offset) * p.w;
    if (a.turn == b.turn) {
      out.turn = a.turn;
    } else {
      const Quat bq = glm::dot(a.turn, b.turn) < 0 ? -b.turn : b.turn;
      out.turn = glm::normalize(a.turn * (1 - p.w) + bq * p.w);
    }
    return out;
  }

  // The engine's Euler order (qY * qX * qZ), in degrees, as a pose holds it.
  static Quat turn_of(Vec3 euler_degrees);

 private:
  const PartSample& sample(int at, std::size_t part) const {
    return samples_[static_cast<std::size_t>(at) * parts_.size() + part];
  }

  std::vector<std::string> parts_;
  int intervals_ = 1;
  std::vector<PartSample> samples_;  // (intervals_ + 1) rows of parts_.size()
};

}  // namespace recess
