/*
 * Keeps one animator's parameter values in the order of the compiled controller's parameters, so a
 * slot is an index into both. Access by name finds the slot first, then shares the path used by
 * callers that remember slots.
 */
#include "engine/anim/animator_parameters.h"

namespace recess {

// Invalidates earlier slots and Value pointers. Names already warned about stay recorded across
// controllers.
void AnimatorParameters::reset(const CompiledController* controller) {
  controller_ = controller;
  values_.clear();
  written_ = ~std::uint64_t{0};
  if (!controller_) return;
  for (const CompiledController::Parameter& p : controller_->parameters()) {
    Value v;
    v.type = p.type;
    v.f = p.default_float;
    v.i = p.default_int;
    v.b = p.default_bool;
    values_.push_back(v);
  }
}

AnimatorParameters::Value* AnimatorParameters::write(std::string_view name, ParameterType type) {
  return write_at(slot(name), type);
}

const AnimatorParameters::Value* AnimatorParameters::read(std::string_view name,
                                                          ParameterType type) const {
  return read_at(slot(name), type);
}

const AnimatorParameters::Value* AnimatorParameters::find(std::string_view name) const {
  const int i = slot(name);
  return i < 0 ? nullptr : &values_[static_cast<std::size_t>(i)];
}

void AnimatorParameters::damp(Value& v, float target, float damp_time, float dt) {
  if (damp_time <= 0) {
    v.f = target;
    v.velocity = 0;
    return;
  }
  // A frame without time leaves both value and velocity alone, so the motion resumes where it
  // stopped.
  if (dt <= 0) return;
  // Critically damped spring in closed form (a rational fit of the exponential), stable for any
  // frame time, and never overshooting the target.
  const float omega = 2.0f / damp_time;
  // From 0 at rest towards 1, with damp_time 0.2 and dt 0.02: omega is 10, x 0.2, decay about
  // 0.819, and the value becomes about 0.017.
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = v.f - target;
  const float temp = (v.velocity + omega * change) * dt;
  v.velocity = (v.velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // True when a rising value lands above the target or a falling one at or below it; dropping the
  // velocity stops it drifting on.
  if ((target - v.f > 0) == (out > target)) {
    out = target;
    v.velocity = 0;
  }
  v.f = out;
}

// Negative slots and other types are ignored, so callers need not filter what they pass.
void AnimatorParameters::consume(int slot) {
  if (slot < 0) return;
  Value& v = values_[static_cast<std::size_t>(slot)];
  if (v.type != ParameterType::Trigger) return;
  v.b = false;
  mark(slot);
}

bool AnimatorParameters::first_warning(std::string_view name) const {
  if (warned_.find(name) != warned_.end()) return false;
  warned_.emplace(name);
  return true;
}

}  // namespace recess
