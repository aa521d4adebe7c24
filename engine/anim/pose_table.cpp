#include "engine/anim/pose_table.h"

#include <algorithm>
#include <cmath>

namespace recess {

// Most parts swing about one or two axes, and a turn of 0 is exactly the identity: the turns
// about untouched axes are left out.
Quat PoseTable::turn_of(Vec3 d) {
  constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
  Quat q{1, 0, 0, 0};
  bool turned = false;
  if (d.y != 0) {
    q = glm::angleAxis(d.y * kDegToRad, Vec3{0, 1, 0});
    turned = true;
  }
  if (d.x != 0) {
    const Quat qx = glm::angleAxis(d.x * kDegToRad, Vec3{1, 0, 0});
    q = turned ? q * qx : qx;
    turned = true;
  }
  if (d.z != 0) {
    const Quat qz = glm::angleAxis(d.z * kDegToRad, Vec3{0, 0, 1});
    q = turned ? q * qz : qz;
    turned = true;
  }
  return turned ? glm::normalize(q) : q;
}

PoseTable::PoseTable(const AnimationClip& clip) {
  // 0.6f s x 240 comes out a hair above 144: that is 144 intervals, not 145.
  const double wanted =
      std::ceil(static_cast<double>(std::max(clip.length, 0.0f)) * kRate - 1e-3);
  intervals_ = static_cast<int>(std::clamp(wanted, 1.0, static_cast<double>(kMaxIntervals)));
  if (!clip.pose) return;
  // Sampled through one Pose, as the animator did each frame: its entries gather every part the
  // function names, and a part it leaves out at some time rests there.
  Pose pose;
  std::vector<std::vector<PartSample>> rows(static_cast<std::size_t>(intervals_) + 1);
  for (int i = 0; i <= intervals_; ++i) {
    pose.clear();
    clip.pose(static_cast<float>(static_cast<double>(i) / intervals_), pose);
    std::vector<PartSample>& row = rows[static_cast<std::size_t>(i)];
    row.resize(pose.parts.size());
    for (std::size_t k = 0; k < pose.parts.size(); ++k)
      row[k] = PartSample{pose.parts[k].offset, turn_of(pose.parts[k].rotation)};
  }
  for (const PartPose& p : pose.parts) parts_.push_back(p.part);
  samples_.resize(rows.size() * parts_.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    std::copy(rows[i].begin(), rows[i].end(), samples_.begin() + static_cast<long>(i * parts_.size()));
}

PoseTable::Place PoseTable::place(float t) const {
  const float x = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(intervals_);
  const int at = std::min(static_cast<int>(x), intervals_ - 1);
  return Place{at, x - static_cast<float>(at)};
}

}  // namespace recess
