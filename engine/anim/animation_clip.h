// Animation clips: a length, a loop flag, named events at clip times, a root-motion velocity and
// a pose function that places a figure's named parts at a normalized time.
// Depends on: core/math. Limits: poses are offsets from each part's rest pose (no skinning, no
// curves to sample); root motion is a constant velocity per clip, in the figure's local space.
#pragma once

#include "engine/core/math.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace recess {

// One part of a figure, moved from its rest pose: its local position plus `offset`, its local
// rotation followed by `rotation` (Euler degrees, the engine's order).
struct PartPose {
  std::string part;
  Vec3 offset{0, 0, 0};
  Vec3 rotation{0, 0, 0};
};

// A part that is not listed counts as at rest, exactly as one listed with zero offset and turn.
struct Pose {
  std::vector<PartPose> parts;

  // Adds to the part's entry (creating it), so a pose function can build a pose in layers.
  void rotate(std::string_view part, Vec3 euler_degrees);
  void move(std::string_view part, Vec3 offset);
  const PartPose* find(std::string_view part) const;
  // Puts every listed part back at rest but keeps it listed, in place: a pose rebuilt each frame
  // by the same function then finds its parts at once and allocates nothing.
  void clear();

  // Per part: offsets interpolated, rotations spherically interpolated; a part missing on one
  // side counts as at rest there.
  static Pose blend(const Pose& a, const Pose& b, float t);

 private:
  // Pose functions name their parts in the same order every frame, so the entry after the last
  // one found is nearly always the one asked for, or else the last one found again (a part
  // turned and then moved): those checks stay in line.
  static bool same_part(const std::string& a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  PartPose& entry(std::string_view part) {
    if (next_ < parts.size() && same_part(parts[next_].part, part)) return parts[next_++];
    if (next_ > 0 && next_ <= parts.size() && same_part(parts[next_ - 1].part, part))
      return parts[next_ - 1];
    return search(part);
  }
  PartPose& search(std::string_view part);
  std::size_t next_ = 0;  // where the last entry found was, plus one: pose functions repeat their order
};

// Normalized time in [0, 1] (the fraction of the clip's length) to a pose. The pose depends on
// the time alone: the animator does not call the function again while the time stands still.
using PoseFunction = std::function<void(float normalized_time, Pose& out)>;

struct AnimationEvent {
  float time = 0;  // seconds from the clip's start
  std::string name;
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds; a length of 0 or less plays as a single frame
  bool loop = true;
  Vec3 root_velocity{0, 0, 0};  // metres per second in the figure's local space
  std::vector<AnimationEvent> events;
  PoseFunction pose;

  AnimationClip& add_event(float time, std::string event_name);
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

ClipPtr make_clip(std::string name, float length, bool loop, PoseFunction pose,
                  Vec3 root_velocity = {0, 0, 0}, std::vector<AnimationEvent> events = {});

}  // namespace recess
