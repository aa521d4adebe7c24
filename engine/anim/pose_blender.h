// PoseBlender: puts a figure's named parts where a frame's clips say. Each part below the root
// is set to its rest pose plus the clips' offsets: a state's two blended clips mixed by the blend
// weight, and during a crossfade the same for the state it fades from, mixed by the fade weight.
// Part names are looked up once (per controller). A blender set to sample from tables reads the
// clips' pose tables (pose_table.h) instead of calling their pose functions, and blends turns by
// a close polynomial fit of the spherical blend: for crowds, whose parts nothing but the renderer
// reads. While the clips' times, the weights and the
// parts' transforms stand still (an idle crowd, a fallen runner), or move by less than shows (a
// runner whose playback speed decays towards 0), the pose is neither sampled nor written.
// Depends on: anim/animation_clip, scene. Limits: poses are offsets from a rest pose (no
// skinning).
#pragma once

#include "engine/anim/animation_clip.h"
#include "engine/anim/pose_table.h"
#include "engine/scene/ref.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace recess {

class CompiledController;
class GameObject;

class PoseBlender {
 public:
  // The samples a frame's pose is made of: the current state's clip (a) and blend partner (b),
  // and the same for the state it fades from.
  enum Sample { kCurrentA, kCurrentB, kPreviousA, kPreviousB, kSamples };
  // Everything a frame's pose depends on; an equal key means an equal pose.
  struct Key {
    std::array<const AnimationClip*, kSamples> clip{};
    std::array<float, kSamples> time{};
    float current_weight = 0, previous_weight = 0, fade_weight = 1;
    bool fading = false;
    friend bool operator==(const Key&, const Key&) = default;
  };

  // Puts one state's clips (b weighing w), at its normalized time, into the key from sample a.
  static void put(Key& key, Sample a, const AnimationClip* clip_a, const AnimationClip* clip_b,
                  float w, double normalized);

  // Poses the parts below `root` for the key, whose clips are the controller's; from the clips'
  // tables when `from_tables`.
  void pose(const GameObject& root, const CompiledController& controller, const Key& key,
            bool from_tables);
  // Puts every part it moved back at rest and forgets the parts: the next controller measures
  // its rest pose from the build pose.
  void reset();

 private:
  struct PartSlot {
    std::string name;
    Ref<GameObject> object;  // empty when no part has the name
    Vec3 rest_position{0, 0, 0};
    Quat rest_rotation{1, 0, 0, 0};
    bool rest_turned = false;  // most parts rest unturned: their turn is their rotation
    std::array<Vec3, kSamples> offset{};
    std::array<Vec3, kSamples> rotation{};  // Euler degrees
    // Each sample's rotation as last turned into a quaternion: many parts hold a turn for
    // stretches of a clip, or hold it still in one clip of a blend.
    std::array<Vec3, kSamples> turned_from{};
    std::array<Quat, kSamples> turned{Quat{1, 0, 0, 0}, Quat{1, 0, 0, 0}, Quat{1, 0, 0, 0},
                                      Quat{1, 0, 0, 0}};
    // The transform's revision right after this blender last wrote it: a part someone else
    // moved since is posed again even when the key stands still.
    std::uint32_t written_revision = 0;
    bool written = false;
  };

  // Equal keys, or keys whose times and weights differ too little to show.
  static bool looks_the_same(const Key& a, const Key& b);
  void sample(const GameObject& root, const Key& key, Sample which);
  // A clip's table and, for each of its parts, the part slot it poses.
  struct TableParts {
    const AnimationClip* clip = nullptr;
    const PoseTable* table = nullptr;
    std::vector<int> slot;
    std::vector<int> rest;  // the slots it leaves alone, as of rest_of slots in all
    std::size_t rest_of = 0;
  };
  TableParts& table_parts(const GameObject& root, const CompiledController& controller,
                                const AnimationClip* clip, std::size_t& hint);
  void sample_table(const GameObject& root, const CompiledController& controller, const Key& key,
                    Sample which);
  bool parts_moved_by_others() const;
  // Whether the key shows differently from the one last posed: what pose() skips when it does
  // not.
  bool changes(const Key& key) const;
  void write(const GameObject& root, const CompiledController& controller, const Key& key,
             bool from_tables);
  template <bool kFast>
  void write_parts(const Key& key);
  int slot_for(const GameObject& root, const std::string& name);

  std::vector<PartSlot> parts_;
  // Rebuilt in place each frame; slot_of_[k][i] is the part slot of scratch_[k].parts[i].
  std::array<Pose, kSamples> scratch_;
  std::array<std::vector<int>, kSamples> slot_of_;
  std::vector<TableParts> tables_;  // the clips sampled from tables so far, a handful
  std::array<std::size_t, kSamples> table_hint_{};  // where each sample's clip was last found
  bool turned_by_tables_ = false;  // the table path wrote turns the Euler cache knows nothing of
  Key posed_;
  bool posed_valid_ = false;
};

}  // namespace recess
