// AnimatorParameters: one animator's parameter values, in the slots of its compiled controller,
// and which slots were written since the transitions last looked. Names are looked up in the
// compiled table; a name that is missing or of another type is reported once per name.
// Depends on: anim/compiled_controller. Limits: the written bits are exact for the first 64
// slots; a write past them marks every bit.
#pragma once

#include "engine/anim/compiled_controller.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace recess {

// A parameter a component writes every frame, named once: its slot is looked up on first use
// and again whenever the animator plays another compiled controller. One reference serves any
// number of animators; it behaves exactly as the name would.
struct ParameterRef {
  explicit ParameterRef(std::string parameter) : name(std::move(parameter)) {}
  std::string name;
  int slot = -1;
  // The compiled controller the slot belongs to (held weakly: its identity is the control
  // block, which no other controller can take while this lives).
  std::weak_ptr<const CompiledController> resolved_for;
};

class AnimatorParameters {
 public:
  struct Value {
    ParameterType type = ParameterType::Float;
    float f = 0;
    int i = 0;
    bool b = false;
    float velocity = 0;  // of the damped float writes
  };

  // Every value at its default; a null controller leaves no parameters.
  void reset(const CompiledController* controller);

  int slot(std::string_view name) const { return controller_ ? controller_->slot(name) : -1; }
  const Value& at(int slot) const { return values_[static_cast<std::size_t>(slot)]; }
  // The value to write, marked as written; null if the name is missing or of another type.
  Value* write(std::string_view name, ParameterType type);
  Value* write_at(int slot, ParameterType type) {
    if (slot < 0 || values_[static_cast<std::size_t>(slot)].type != type) return nullptr;
    mark(slot);
    return &values_[static_cast<std::size_t>(slot)];
  }
  const Value* read_at(int slot, ParameterType type) const {
    if (slot < 0 || values_[static_cast<std::size_t>(slot)].type != type) return nullptr;
    return &values_[static_cast<std::size_t>(slot)];
  }
  // The value to read; null if the name is missing or of another type.
  const Value* read(std::string_view name, ParameterType type) const;
  const Value* find(std::string_view name) const;

  // Moves a float towards `target` as a critically damped spring (see Animator::set_float).
  static void damp(Value& v, float target, float damp_time, float dt);
  // Clears a trigger a transition consumed.
  void consume(int slot);

  // Slots written since the last call.
  std::uint64_t take_written() { return std::exchange(written_, 0); }
  std::uint64_t written() const { return written_; }

  // True the first time a name is reported missing: a game component writing a parameter
  // every frame must not flood the log.
  bool first_warning(std::string_view name) const;
  // Where reads made for the owner (a state's blend parameter) report a missing name.
  using MissingHook = void (*)(const void* context, std::string_view name);
  void on_missing(const void* context, MissingHook hook) {
    missing_context_ = context;
    missing_ = hook;
  }
  void report_missing(std::string_view name) const {
    if (missing_) missing_(missing_context_, name);
  }

 private:
  void mark(int slot) { written_ |= slot < 64 ? std::uint64_t{1} << slot : ~std::uint64_t{0}; }

  const CompiledController* controller_ = nullptr;
  std::vector<Value> values_;
  std::uint64_t written_ = ~std::uint64_t{0};
  mutable std::set<std::string, std::less<>> warned_;
  const void* missing_context_ = nullptr;
  MissingHook missing_ = nullptr;
};

}  // namespace recess
