/*
 * Holds a pose as a list of named parts, each with an offset and a rotation, and packs a pose
 * function into a clip with timed events. Rotations and moves add to a part's entry, so several
 * calls for one part sum until the pose is cleared. Blending builds a new pose from two others,
 * matching parts by name.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

namespace recess {

PartPose& Pose::search(std::string_view part) {
  const std::size_t n = parts.size();
  // The search resumes after the last hit and wraps round: with 3 parts and next_ at 2 it tries 2,
  // 0, 1. Parts asked for in stored order match at the first try.
  const std::size_t start = next_ < n ? next_ : 0;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = start + k < n ? start + k : start + k - n;
    if (same_part(parts[i].part, part)) {
      next_ = i + 1;
      return parts[i];
    }
  }
  parts.push_back(PartPose{std::string(part), {0, 0, 0}, {0, 0, 0}});
  next_ = parts.size();
  return parts.back();
}

void Pose::rotate(std::string_view part, Vec3 euler_degrees) { entry(part).rotation += euler_degrees; }

void Pose::move(std::string_view part, Vec3 offset) { entry(part).offset += offset; }

void Pose::clear() {
  // Entries stay in the list, zeroed, so refilling the same parts appends nothing.
  for (PartPose& e : parts) e.offset = e.rotation = Vec3{0, 0, 0};
  next_ = 0;
}

const PartPose* Pose::find(std::string_view part) const {
  for (const PartPose& e : parts)
    if (e.part == part) return &e;
  return nullptr;
}

Pose Pose::blend(const Pose& a, const Pose& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (t <= 0) return a;
  if (t >= 1) return b;
  Pose out;
  // Stands in for a part that only one pose has, so that part fades instead of jumping.
  const PartPose rest{};
  auto mix = [&](const PartPose& x, const PartPose& y, const std::string& name) {
    // Rotations go through quaternions so that a blend of two turns takes the shorter way;
    // the result is kept as Euler angles because that is what a pose holds.
    const Quat q = glm::slerp(euler(x.rotation), euler(y.rotation), t);
    out.parts.push_back(PartPose{name, glm::mix(x.offset, y.offset, t), euler_angles(q)});
  };
  for (const PartPose& pa : a.parts) {
    const PartPose* pb = b.find(pa.part);
    mix(pa, pb ? *pb : rest, pa.part);
  }
  for (const PartPose& pb : b.parts)
    if (!a.find(pb.part)) mix(rest, pb, pb.part);
  return out;
}

AnimationClip& AnimationClip::add_event(float time, std::string event_name) {
  events.push_back(AnimationEvent{time, std::move(event_name)});
  // Stable, so events at equal times keep the order they were added in.
  std::stable_sort(events.begin(), events.end(),
                   [](const AnimationEvent& x, const AnimationEvent& y) { return x.time < y.time; });
  return *this;
}

ClipPtr make_clip(std::string name, float length, bool loop, PoseFunction pose, Vec3 root_velocity,
                  std::vector<AnimationEvent> events) {
  auto c = std::make_shared<AnimationClip>();
  c->name = std::move(name);
  c->length = length;
  c->loop = loop;
  c->pose = std::move(pose);
  c->root_velocity = root_velocity;
  for (auto& e : events) c->add_event(e.time, std::move(e.name));
  return c;
}

}  // namespace recess
