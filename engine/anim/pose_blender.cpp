#include "engine/anim/pose_blender.h"

#include "engine/anim/compiled_controller.h"

#include "engine/scene/game_object.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace recess {

namespace {

GameObject* find_descendant(const GameObject& root, const std::string& name) {
  for (int i = 0; i < root.child_count(); ++i) {
    GameObject* c = root.child(i);
    if (!c) continue;
    if (c->name() == name) return c;
    if (GameObject* d = find_descendant(*c, name)) return d;
  }
  return nullptr;
}

Quat turn_of(Vec3 d) { return PoseTable::turn_of(d); }

// The spherical blend of two turns, the shorter way, by a polynomial correction of the
// normalized linear blend, with no acos or sin; it strays from glm::slerp by a few hundredths of
// a degree between turns far apart, and by thousandths between a runner's idle and run.
Quat fast_slerp(const Quat& a, Quat b, float t) {
  float d = glm::dot(a, b);
  if (d < 0) {
    b = -b;
    d = -d;
  }
  const float ka = 1.0904f + d * (-3.2452f + d * (3.55645f - d * 1.43519f));
  const float kb = 0.848013f + d * (-1.06021f + d * 0.215638f);
  const float k = ka * (t - 0.5f) * (t - 0.5f) + kb;
  const float u = t + t * (t - 0.5f) * (t - 1) * k;
  return glm::normalize(a * (1 - u) + b * u);
}

// A clip time or blend weight closer than this to the one last posed moves no part by anything
// that shows (a few hundredths of a degree on the widest swing), so a runner whose playback speed
// decays towards 0 stops being posed once its clip has all but stopped. The ends, 0 and 1, are
// exact states (a clip played out, a finished fade, a pure blend) and must always be reached.
constexpr float kPoseEps = 1e-4f;

bool close_enough(float a, float b) {
  if (a == b) return true;
  if (a <= 0 || a >= 1 || b <= 0 || b >= 1) return false;
  return std::fabs(a - b) < kPoseEps;
}

}  // namespace

void PoseBlender::put(Key& key, Sample a, const AnimationClip* clip_a, const AnimationClip* clip_b,
                      float w, double normalized) {
  auto put_one = [&](const AnimationClip* c, int k) {
    if (!c || !c->pose) return;  // no pose function: the parts rest
    double t = normalized;
    if (c->loop) {
      t -= std::floor(t);
    } else {
      t = std::clamp(t, 0.0, 1.0);
    }
    key.clip[static_cast<std::size_t>(k)] = c;
    key.time[static_cast<std::size_t>(k)] = static_cast<float>(t);
  };
  put_one(clip_a, a);
  put_one(clip_b, a + 1);
  float& weight = a == kCurrentA ? key.current_weight : key.previous_weight;
  weight = clip_b ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
}

void PoseBlender::reset() {
  for (PartSlot& slot : parts_) {
    if (!slot.object) continue;
    slot.object->transform().set_local_position(slot.rest_position);
    slot.object->transform().set_local_rotation(slot.rest_rotation);
  }
  parts_.clear();
  tables_.clear();
  table_hint_ = {};
  turned_by_tables_ = false;
  for (Pose& p : scratch_) p = Pose{};
  for (auto& m : slot_of_) m.clear();
  posed_valid_ = false;
}

int PoseBlender::slot_for(const GameObject& root, const std::string& name) {
  for (std::size_t i = 0; i < parts_.size(); ++i)
    if (parts_[i].name == name) return static_cast<int>(i);
  PartSlot slot;
  slot.name = name;
  if (GameObject* g = find_descendant(root, name)) {
    slot.object = Ref<GameObject>(g);
    slot.rest_position = g->transform().local_position();
    slot.rest_rotation = g->transform().local_rotation();
    slot.rest_turned = slot.rest_rotation != Quat{1, 0, 0, 0};
  }
  parts_.push_back(std::move(slot));
  return static_cast<int>(parts_.size() - 1);
}

void PoseBlender::sample(const GameObject& root, const Key& key, Sample which) {
  const auto k = static_cast<std::size_t>(which);
  for (PartSlot& slot : parts_) slot.offset[k] = slot.rotation[k] = Vec3{0, 0, 0};
  const AnimationClip* clip = key.clip[k];
  if (!clip) return;
  Pose& pose = scratch_[k];
  pose.clear();
  clip->pose(key.time[k], pose);
  std::vector<int>& slot_of = slot_of_[k];
  while (slot_of.size() < pose.parts.size())
    slot_of.push_back(slot_for(root, pose.parts[slot_of.size()].part));
  for (std::size_t i = 0; i < pose.parts.size(); ++i) {
    PartSlot& slot = parts_[static_cast<std::size_t>(slot_of[i])];
    slot.offset[k] += pose.parts[i].offset;
    slot.rotation[k] += pose.parts[i].rotation;
  }
}

PoseBlender::TableParts& PoseBlender::table_parts(const GameObject& root,
                                                         const CompiledController& controller,
                                                         const AnimationClip* clip,
                                                         std::size_t& hint) {
  if (hint < tables_.size() && tables_[hint].clip == clip) return tables_[hint];
  for (hint = 0; hint < tables_.size(); ++hint)
    if (tables_[hint].clip == clip) return tables_[hint];
  TableParts t;
  t.clip = clip;
  t.table = controller.table(clip);
  if (t.table)
    for (const std::string& name : t.table->parts()) t.slot.push_back(slot_for(root, name));
  tables_.push_back(std::move(t));
  return tables_[hint];
}

void PoseBlender::sample_table(const GameObject& root, const CompiledController& controller,
                               const Key& key, Sample which) {
  const auto k = static_cast<std::size_t>(which);
  auto rest = [k](PartSlot& slot) {
    slot.offset[k] = Vec3{0, 0, 0};
    slot.turned[k] = Quat{1, 0, 0, 0};
  };
  const AnimationClip* clip = key.clip[k];
  if (!clip) {
    for (PartSlot& slot : parts_) rest(slot);
    return;
  }
  TableParts& t = table_parts(root, controller, clip, table_hint_[k]);
  // Only the parts the clip leaves alone are put at rest; the others are written below.
  if (t.rest_of != parts_.size()) {
    t.rest.clear();
    for (std::size_t i = 0; i < parts_.size(); ++i)
      if (std::find(t.slot.begin(), t.slot.end(), static_cast<int>(i)) == t.slot.end())
        t.rest.push_back(static_cast<int>(i));
    t.rest_of = parts_.size();
  }
  for (const int i : t.rest) rest(parts_[static_cast<std::size_t>(i)]);
  if (!t.table) return;
  const PoseTable::Place at = t.table->place(key.time[k]);
  for (std::size_t i = 0; i < t.slot.size(); ++i) {
    PartSlot& slot = parts_[static_cast<std::size_t>(t.slot[i])];
    const PoseTable::PartSample p = t.table->at(at, i);
    slot.offset[k] = p.offset;
    slot.turned[k] = p.turn;
  }
}

bool PoseBlender::parts_moved_by_others() const {
  for (const PartSlot& slot : parts_) {
    const GameObject* g = slot.object.get();
    if (g && (!slot.written || g->transform().revision() != slot.written_revision)) return true;
  }
  return false;
}

template <bool kFast>
void PoseBlender::write_parts(const Key& key) {
  auto spherical = [](const Quat& a, const Quat& b, float w) {
    if constexpr (kFast) {
      return fast_slerp(a, b, w);
    } else {
      return glm::slerp(a, b, w);
    }
  };
  // Offsets mix linearly and turns spherically, the shorter way; a part a clip leaves alone
  // counts as at rest in it.
  auto turn_at = [](PartSlot& slot, std::size_t k) {
    if constexpr (kFast) return slot.turned[k];  // sampled from a table as a turn
    if (slot.rotation[k] != slot.turned_from[k]) {
      slot.turned_from[k] = slot.rotation[k];
      slot.turned[k] = turn_of(slot.rotation[k]);
    }
    return slot.turned[k];
  };
  auto blend = [&](PartSlot& slot, Sample a, float w, Vec3& offset, Quat& turn) {
    const auto ia = static_cast<std::size_t>(a), ib = ia + 1;
    if (w <= 0) {
      offset = slot.offset[ia];
      turn = turn_at(slot, ia);
    } else if (w >= 1) {
      offset = slot.offset[ib];
      turn = turn_at(slot, ib);
    } else {
      offset = glm::mix(slot.offset[ia], slot.offset[ib], w);
      turn = spherical(turn_at(slot, ia), turn_at(slot, ib), w);
    }
  };
  for (PartSlot& slot : parts_) {
    GameObject* g = slot.object.get();
    if (!g) continue;
    Vec3 offset;
    Quat turn;
    blend(slot, kCurrentA, key.current_weight, offset, turn);
    if (key.fading && key.fade_weight < 1) {
      Vec3 from_offset;
      Quat from_turn;
      blend(slot, kPreviousA, key.previous_weight, from_offset, from_turn);
      if (key.fade_weight <= 0) {
        offset = from_offset;
        turn = from_turn;
      } else {
        offset = glm::mix(from_offset, offset, key.fade_weight);
        turn = spherical(from_turn, turn, key.fade_weight);
      }
    }
    // Written even when unchanged: comparing costs more than the write (measured on the race).
    Transform& t = g->transform();
    t.set_local_position(slot.rest_position + offset);
    t.set_local_rotation(slot.rest_turned ? slot.rest_rotation * turn : turn);
    slot.written_revision = t.revision();
    slot.written = true;
  }
}

bool PoseBlender::looks_the_same(const Key& a, const Key& b) {
  if (a.clip != b.clip || a.fading != b.fading) return false;
  for (std::size_t k = 0; k < kSamples; ++k)
    if (!close_enough(a.time[k], b.time[k])) return false;
  return close_enough(a.current_weight, b.current_weight) &&
         close_enough(a.previous_weight, b.previous_weight) &&
         close_enough(a.fade_weight, b.fade_weight);
}

bool PoseBlender::changes(const Key& key) const {
  // Compared with the key last posed, not last frame's: slow drifts add up and are posed.
  return !posed_valid_ || !looks_the_same(key, posed_) || parts_moved_by_others();
}

void PoseBlender::pose(const GameObject& root, const CompiledController& controller,
                       const Key& key, bool from_tables) {
  if (!changes(key)) return;
  write(root, controller, key, from_tables);
}

void PoseBlender::write(const GameObject& root, const CompiledController& controller,
                        const Key& key, bool from_tables) {
  const bool current = !key.fading || key.fade_weight > 0;
  const bool previous = key.fading && key.fade_weight < 1;
  if (from_tables) {
    turned_by_tables_ = true;
  } else if (turned_by_tables_) {
    // Back from tables: a NaN makes the exact path turn every sample's angles afresh.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    for (PartSlot& slot : parts_) slot.turned_from.fill(Vec3{kNaN, kNaN, kNaN});
    turned_by_tables_ = false;
  }
  auto take = [&](Sample which) {
    if (from_tables) {
      sample_table(root, controller, key, which);
    } else {
      sample(root, key, which);
    }
  };
  if (current && key.current_weight < 1) take(kCurrentA);
  if (current && key.current_weight > 0) take(kCurrentB);
  if (previous && key.previous_weight < 1) take(kPreviousA);
  if (previous && key.previous_weight > 0) take(kPreviousB);
  if (from_tables) {
    write_parts<true>(key);
  } else {
    write_parts<false>(key);
  }
  posed_ = key;
  posed_valid_ = true;
}

}  // namespace recess
