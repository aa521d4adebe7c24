// Scene bindings of the candy scene: clip events to the operations they call, and the warning
// overlay's pulse, which follows its animator's playback.
#pragma once

#include "engine/anim/animator.h"
#include "engine/fx/particles.h"
#include "engine/scene/component.h"
#include "engine/ui/ui.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace scenes {

// Calls the operation bound to each animation event its object's clips raise.
class AnimationEvents : public recess::Component {
 public:
  std::map<std::string, std::function<void()>> calls;
  void on_animation_event(const std::string& name) override;
};

// While its animator plays, beats the overlay's alpha once per clip loop, so the overlay pulses
// faster as the needle speeds the animator up. The needle restores the colour on every reset.
class OverlayPulse : public recess::Component {
 public:
  recess::Ref<recess::Animator> anim;
  recess::Ref<recess::Image> image;
  float base_alpha = 0.35f;
  void update() override;
};

// Once the needle has cracked the candy, draws a jagged split across the piece that broke, from
// the needle's point out to the rim, and keeps it on the piece as the piece slides away: the
// piece alone moving out reads like any piece the tracing frees, the split says it broke.
class CandyCrack : public recess::Component {
 public:
  recess::Ref<recess::GameObject> candy;
  recess::Ref<recess::GameObject> needle;  // the tip carrying the game's needle
  recess::Ref<recess::LineRenderer> line;  // world-space, empty until the crack
  float rim = 0.41f;
  float height = 0.016f;  // above the candy's centre plane
  // At the crack the candy shakes in the tin, so the break is felt as well as seen.
  float shake = 0.014f;    // metres
  float shakeTime = 0.45f;  // seconds
  void update() override;

 private:
  void Shake();
  float shaking_ = -1;
  recess::Vec3 rest_{0};
  recess::Ref<recess::GameObject> piece_;
  std::vector<recess::Vec3> offsets_;  // from the piece's position, in world metres
};

}  // namespace scenes
