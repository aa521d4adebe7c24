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

// While its animator plays (from 2.5 s of one press on), the overlay flashes red once and then
// stays at a steady tint until the press ends: one warning, not a blinking one. The animator's
// clock is the needle's, so the flash comes sooner as the needle speeds it up. The needle
// restores the colour on every reset.
class OverlayPulse : public recess::Component {
 public:
  recess::Ref<recess::Animator> anim;
  recess::Ref<recess::Image> image;
  float base_alpha = 0.35f;
  float held = 0.55f;  // of base_alpha, after the flash
  void update() override;

 private:
  float began_ = -1;  // the animator's time when this warning began
};

// Once the needle has cracked the candy, draws a wide jagged split from the needle's point out
// to the rim across the piece that broke, knocks a shard of candy out of the split, and keeps all
// of it on top of the candy until the tin is put away: the piece alone moving out reads like any
// piece the tracing frees, the split and the shard say it broke. The outline still to trace
// stays drawn after the crack (the game hides its own groove object then), so the candy does not
// look whole again.
class CandyCrack : public recess::Component {
 public:
  recess::Ref<recess::GameObject> candy;
  recess::Ref<recess::GameObject> needle;  // the tip carrying the game's needle
  recess::Ref<recess::LineRenderer> line;  // world-space, empty until the crack
  recess::Ref<recess::GameObject> groove;  // the drawn outline
  recess::Ref<recess::GameObject> mid;     // the game's groove object, hidden at a crack or a finish
  recess::Ref<recess::GameObject> shard;   // hidden until the crack
  recess::Ref<recess::GameObject> hole;    // the dark gap the shard leaves, hidden until the crack
  float rim = 0.41f;
  float height = 0.016f;  // above the candy's centre plane, over every piece
  // At the crack the candy shakes in the tin, so the break is felt as well as seen.
  float shake = 0.014f;     // metres
  float shakeTime = 0.45f;  // seconds
  float shardFlight = 0.35f;  // seconds from the split to where the shard lies
  void update() override;

 private:
  void Shake();
  void Crack();
  void FlyShard();
  float shaking_ = -1;
  float flying_ = -1;
  recess::Vec3 rest_{0};
  recess::Ref<recess::GameObject> piece_;
  // The split in the candy's own frame, from the broken piece's position there: it moves out
  // with the piece but stays at `height`, above the pieces the broken one slides under.
  std::vector<recess::Vec2> offsets_;
  recess::Vec3 shardFrom_{0}, shardTo_{0};
  float shardYaw_ = 0;
};

}  // namespace scenes
