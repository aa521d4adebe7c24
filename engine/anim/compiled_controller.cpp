/*
 * Flattens a controller definition into arrays addressed by number, so that playing it needs no
 * name lookups for transitions. compile numbers the parameters first, because conditions and
 * states refer to their slots, then lays down the any-state transitions and after them each
 * state's own. The states hold plain clip pointers, which stay valid because the compiled
 * controller shares ownership of the clips. Pose tables are filled in later, on request.
 */
#include "engine/anim/compiled_controller.h"

#include <algorithm>

namespace recess {

namespace {

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// A missing parameter adds no bit, as writing others cannot make its condition hold. Slots past 63
// set every bit, so any write causes a new test.
std::uint64_t bit_of(int slot) {
  if (slot < 0) return 0;
  return slot < 64 ? std::uint64_t{1} << slot : ~std::uint64_t{0};
}

}  // namespace

std::shared_ptr<const CompiledController> CompiledController::of(const AnimatorController& definition) {
  auto& cached = definition.cache_.compiled;
  if (!cached) cached = compile(definition);
  return cached;
}

// A handful of parameters per controller: a scan that compares lengths first beats hashing the
// name, and the runners look parameters up dozens of times a frame.
int CompiledController::slot(std::string_view parameter) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (same_name(parameters_[i].name, parameter)) return static_cast<int>(i);
  return -1;
}

int CompiledController::state_index(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (same_name(states_[i].name, name)) return static_cast<int>(i);
  return -1;
}

const PoseTable* CompiledController::table(const AnimationClip* clip) const {
  if (!clip || !clip->pose) return nullptr;
  // tables_ runs parallel to clips_, so one index serves both. The vector keeps its size after
  // compile, and the returned pointer lives as long as the controller.
  for (std::size_t i = 0; i < clips_.size(); ++i) {
    if (clips_[i].get() != clip) continue;
    if (!tables_[i]) tables_[i] = std::make_unique<const PoseTable>(*clip);
    return tables_[i].get();
  }
  return nullptr;
}

std::shared_ptr<const CompiledController> CompiledController::compile(const AnimatorController& d) {
  auto out = std::make_shared<CompiledController>();
  CompiledController& c = *out;
  // A parameter defined twice keeps its first slot and takes the later definition.
  for (const AnimatorParameter& p : d.parameters) {
    // Parameters named A, B, A get slots 0 and 1, with slot 0 holding the third definition.
    const int existing = c.slot(p.name);
    if (existing >= 0) {
      c.parameters_[static_cast<std::size_t>(existing)] = p;
    } else {
      c.parameters_.push_back(p);
    }
  }

  // Both are gathered by add through its references and set back before each state.
  std::uint64_t reads = 0;
  bool timed = false;
  auto add = [&](const ::recess::Transition& t) {
    Transition out_t;
    out_t.destination = d.state_index(t.destination);
    out_t.has_exit_time = t.has_exit_time;
    out_t.exit_time = t.exit_time;
    out_t.duration = t.duration;
    out_t.can_transition_to_self = t.can_transition_to_self;
    // Taken before the conditions are appended, so the transition's conditions form one contiguous
    // run.
    out_t.first_condition = static_cast<std::uint32_t>(c.conditions_.size());
    out_t.condition_count = static_cast<std::uint32_t>(t.conditions.size());
    timed = timed || t.has_exit_time;
    for (const ::recess::Condition& k : t.conditions) {
      const int slot = c.slot(k.parameter);
      c.conditions_.push_back(Condition{slot, k.mode, k.threshold});
      reads |= bit_of(slot);
    }
    c.transitions_.push_back(out_t);
  };
  for (const ::recess::Transition& t : d.any_state_transitions) add(t);
  // Must be read before any state adds its own transitions, since it marks where the any-state
  // ones end.
  c.any_count_ = c.transitions_.size();
  const std::uint64_t any_reads = reads;
  const bool any_timed = timed;

  // A name of another type gives -1 just like a missing one, while the has_ flags stay set, so
  // playback can tell it from no name at all.
  auto float_slot = [&](const std::string& name) {
    const int k = name.empty() ? -1 : c.slot(name);
    return k >= 0 && c.parameters_[static_cast<std::size_t>(k)].type == ParameterType::Float ? k : -1;
  };
  for (const AnimatorState& st : d.states) {
    State s;
    s.name = st.name;
    s.clip = st.clip.get();
    if (st.clip) c.clips_.push_back(st.clip);
    for (const ::recess::BlendChild& b : st.blend) {
      s.blend.push_back(BlendChild{b.threshold, b.clip.get()});
      if (b.clip) c.clips_.push_back(b.clip);
    }
    s.loops = st.loops();
    s.speed = st.speed;
    s.blend_parameter = st.blend_parameter;
    s.has_blend_parameter = !st.blend_parameter.empty();
    s.has_speed_parameter = !st.speed_parameter.empty();
    s.blend_slot = float_slot(st.blend_parameter);
    s.speed_slot = float_slot(st.speed_parameter);
    // Each state starts from the any-state reads, because those transitions are tested in every
    // state.
    reads = any_reads;
    timed = any_timed;
    // With 2 any-state transitions and states owning 3 and 1, the states start at 2 and 5.
    s.first_transition = static_cast<std::uint32_t>(c.transitions_.size());
    for (const ::recess::Transition& t : st.transitions) add(t);
    s.transition_count = static_cast<std::uint32_t>(c.transitions_.size()) - s.first_transition;
    s.reads = reads;
    s.timed = timed;
    c.states_.push_back(std::move(s));
  }
  // A clip in several states is sampled once.
  std::vector<ClipPtr> unique;
  for (ClipPtr& clip : c.clips_)
    if (std::find(unique.begin(), unique.end(), clip) == unique.end()) unique.push_back(std::move(clip));
  c.clips_ = std::move(unique);
  // Sized only after duplicates are gone, or the indices of clips and tables would not match.
  c.tables_.resize(c.clips_.size());
  c.default_state_ = d.default_state_index();
  return out;
}

}  // namespace recess
