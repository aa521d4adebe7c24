// Setting: a public field of a collider or rigid body that tells its owner when it is assigned a
// different value, so that the physics world looks again only at what changed instead of
// rereading every collider each step. It reads as its value (`float r = sphere.radius;`,
// `if (body.is_kinematic)`); where a template needs the exact type, use get().
// Depends on nothing; the owner supplies settings_changed().
#pragma once

namespace recess {

template <class T, class Owner>
class Setting {
 public:
  Setting(Owner* owner, T value) : value_(value), owner_(owner) {}
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting& other) { return *this = other.value_; }

  Setting& operator=(const T& value) {
    if (value_ == value) return *this;
    value_ = value;
    owner_->settings_changed();
    return *this;
  }
  operator const T&() const { return value_; }
  const T& get() const { return value_; }

 private:
  T value_;
  Owner* owner_;
};

}  // namespace recess
