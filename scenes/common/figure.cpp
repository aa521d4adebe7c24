/*
 * Builds animation clips as functions from clip time to a pose, and wires some of them into two
 * state machines. Inside a clip's lambda, t runs from 0 to 1 whatever the clip's length, while
 * lengths and event times are in seconds. The lambdas keep no state between calls: the looping
 * clips are made of whole sine cycles, the one-shots of overlapping eased spans that are scaled
 * and multiplied. The controllers tie clips to states and parameters by string, so those names
 * must match what game code sets.
 */
#include "scenes/common/figure.h"

#include "engine/scene/game_object.h"
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace scenes::figure {

using recess::ClipPtr;
using recess::Pose;
using recess::Vec3;

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;
constexpr float kSeatHeight = 0.45f;  // the seat the seated clips sit on

// Whole cycles bring the wave back to where it began, so a looping clip has no jump at its seam.
// The phase is in cycles too: wave(0, 1, 0.25) is 1, the crest.
float wave(float t, float cycles = 1, float phase = 0) { return std::sin(kTau * (cycles * t + phase)); }

// 0 → 1 over [a, b] of the clip, eased out; 0 before, 1 after.
float span(float t, float a, float b, recess::Ease ease = recess::Ease::OutQuart) {
  // Testing the ends first gives exactly 0 or 1 outside the span, which callers rely on when they
  // multiply spans, and avoids dividing by zero when a equals b.
  if (t <= a) return 0;
  if (t >= b) return 1;
  return recess::evaluate(ease, (t - a) / (b - a));
}

// The seated pose, shared by sit and the start of stand.
void seated(Pose& p, float k) {
  // An offset from the standing height: at k = 1 it is 0.45 - 0.62 = -0.17, which brings the hips
  // down to the seat. At k = 0 nothing is moved, so k can serve as progress between seated and
  // upright.
  p.move("Hips", {0, (kSeatHeight - kHipHeight) * k, -0.05f * k});
  p.rotate("LegL", {-90 * k, 0, 0});
  p.rotate("LegR", {-90 * k, 0, 0});
  p.rotate("ArmL", {-35 * k, 0, 0});
  p.rotate("ArmR", {-35 * k, 0, 0});
}

// A fall: the body turns by `turn` about the hips while they drop to near the ground.
void fall(Pose& p, float k, Vec3 turn, float drop = kHipHeight - 0.2f) {
  p.rotate("Hips", turn * k);
  // The default drop is 0.62 - 0.2 = 0.42, which leaves the hips 0.2 above the ground.
  p.move("Hips", {0, -drop * k, 0});
}

}  // namespace

ClipPtr idle() {
  return recess::make_clip("idle", 2, true, [](float t, Pose& p) {
    p.move("Hips", {0, 0.01f * wave(t), 0});
    p.rotate("Head", {2 * wave(t, 1, 0.25f), 0, 0});
    p.rotate("ArmL", {3 * wave(t), 0, -4});
    p.rotate("ArmR", {3 * wave(t), 0, 4});
  });
}

// The pose runs on the spot and the root motion carries the figure. The cycle stays 0.6 s at any
// speed, so speed changes the stride: 3 m/s covers 1.8 m a cycle.
ClipPtr run(float metres_per_second) {
  return recess::make_clip(
      "run", 0.6f, true,
      [](float t, Pose& p) {
        const float swing = wave(t);
        p.rotate("LegL", {-40 * swing, 0, 0});
        p.rotate("LegR", {40 * swing, 0, 0});
        p.rotate("ArmL", {35 * swing, 0, -6});
        p.rotate("ArmR", {-35 * swing, 0, 6});
        p.rotate("Hips", {8, 0, 0});
        // The absolute value gives two bobs a cycle, one for each step, highest when the legs are
        // furthest apart.
        p.move("Hips", {0, 0.04f * std::abs(wave(t)), 0});
      },
      {0, 0, metres_per_second});
}

ClipPtr sit() {
  return recess::make_clip("sit", 3, true, [](float t, Pose& p) {
    seated(p, 1);
    p.rotate("Head", {3 * wave(t), 4 * wave(t, 1, 0.3f), 0});
  });
}

ClipPtr stand() {
  return recess::make_clip("stand", 1, false, [](float t, Pose& p) {
    // Starts at k = 1, the pose sit holds, and ends at k = 0, so neither end jumps against its
    // neighbour state.
    seated(p, 1 - span(t, 0, 1, recess::Ease::InOutQuad));
    // Half a sine: 0 at both ends, 20 degrees at the middle.
    p.rotate("Hips", {20 * std::sin(std::numbers::pi_v<float> * t), 0, 0});  // leans in to rise
  });
}

ClipPtr dance() {
  return recess::make_clip("dance", 1, true, [](float t, Pose& p) {
    p.rotate("Hips", {0, 15 * wave(t), 6 * wave(t, 2)});
    p.move("Hips", {0.05f * wave(t), 0.05f * std::abs(wave(t, 2)), 0});
    p.rotate("ArmL", {-20, 0, -150 + 25 * wave(t, 2)});
    // The half-cycle phase flips the wave's sign, so this equals 150 + 25 * wave(t, 2) and both
    // arms sway the same way instead of mirroring each other.
    p.rotate("ArmR", {-20, 0, 150 - 25 * wave(t, 2, 0.5f)});
    // Cutting off the negative half lifts the left leg in the first half of the clip and the right
    // leg in the second.
    p.rotate("LegL", {-15 * std::max(0.0f, wave(t)), 0, 0});
    p.rotate("LegR", {-15 * std::max(0.0f, -wave(t)), 0, 0});
    p.rotate("Head", {0, 0, 8 * wave(t, 2)});
  });
}

ClipPtr throw_clip(const std::string& event, float event_time) {
  std::vector<recess::AnimationEvent> events;
  // With an empty name the clip carries no event. The time is in seconds: the default 0.6 in a 1.2
  // s clip is t = 0.5, during the forward swing.
  if (!event.empty()) events.push_back({event_time, event});
  return recess::make_clip(
      "throw", 1.2f, false,
      [](float t, Pose& p) {
        // Wind up over the first half, release at about 0.5, follow through, settle.
        const float back = span(t, 0, 0.4f, recess::Ease::InOutQuad);
        const float forward = span(t, 0.4f, 0.55f, recess::Ease::OutQuart);
        const float settle = span(t, 0.7f, 1, recess::Ease::InOutQuad);
        // back stays at 1 once wound up, so the terms add: 70 degrees at t = 0.4, 70 - 200 = -130
        // at 0.55, then back to 0 as settle reaches 1.
        const float arm = (70 * back - 200 * forward) * (1 - settle);
        p.rotate("ArmR", {arm, 0, 0});
        p.rotate("Hips", {(-8 * back + 20 * forward) * (1 - settle), -20 * back * (1 - forward), 0});
        p.rotate("ArmL", {-30 * forward * (1 - settle), 0, 0});
      },
      {0, 0, 0}, std::move(events));
}

ClipPtr slap(const std::string& event, float event_time) {
  std::vector<recess::AnimationEvent> events;
  if (!event.empty()) events.push_back({event_time, event});
  return recess::make_clip(
      "slap", 0.8f, false,
      [](float t, Pose& p) {
        const float raise = span(t, 0, 0.3f, recess::Ease::InOutQuad);
        const float swing = span(t, 0.3f, 0.42f, recess::Ease::OutQuart);
        const float settle = span(t, 0.55f, 1, recess::Ease::InOutQuad);
        const float k = 1 - settle;
        // swing carries the raised arm from 60 to -60 degrees across the body. It ends at t =
        // 0.42, or 0.336 s, just before the default event at 0.35 s.
        p.rotate("ArmR", {-90 * raise * k, (60 - 120 * swing) * raise * k, 0});
        p.rotate("Hips", {0, (25 - 50 * swing) * raise * k, 0});
      },
      {0, 0, 0}, std::move(events));
}

ClipPtr get_slapped() {
  return recess::make_clip("get slapped", 0.9f, false, [](float t, Pose& p) {
    const float hit = span(t, 0, 0.08f, recess::Ease::OutExpo);
    const float recover = span(t, 0.35f, 1, recess::Ease::InOutQuad);
    // Rises to 1 by t = 0.08, holds until 0.35, then fades to 0, so the clip ends in the rest
    // pose.
    const float k = hit * (1 - recover);
    p.rotate("Head", {0, 45 * k, 15 * k});
    p.rotate("Hips", {-6 * k, 10 * k, 5 * k});
    p.rotate("ArmL", {-10 * k, 0, -25 * k});
    p.rotate("ArmR", {-10 * k, 0, 25 * k});
  });
}

ClipPtr death(int variant) {
  // Out-of-range numbers play the nearest variant: -1 gives 0 and 7 gives 6. The clip's name uses
  // the clamped number too.
  variant = std::clamp(variant, 0, kDeathVariants - 1);
  const std::string name = "death " + std::to_string(variant);
  return recess::make_clip(name, 1.4f, false, [variant](float t, Pose& p) {
    switch (variant) {
      case 0:  // backwards
        // InQuart starts slowly and speeds up, as a falling body does, so the arms fly out before
        // the body has visibly tipped.
        fall(p, span(t, 0.1f, 0.8f, recess::Ease::InQuart), {-88, 0, 0});
        p.rotate("ArmL", {-60 * span(t, 0, 0.3f), 0, -30 * span(t, 0, 0.3f)});
        p.rotate("ArmR", {-60 * span(t, 0, 0.3f), 0, 30 * span(t, 0, 0.3f)});
        break;
      case 1:  // forwards
        fall(p, span(t, 0.1f, 0.8f, recess::Ease::InQuart), {88, 0, 0});
        p.rotate("ArmL", {-120 * span(t, 0.3f, 0.8f), 0, 0});
        p.rotate("ArmR", {-120 * span(t, 0.3f, 0.8f), 0, 0});
        break;
      case 2:  // to the left
        fall(p, span(t, 0.1f, 0.85f, recess::Ease::InQuart), {0, 0, 88});
        p.rotate("ArmR", {0, 0, 70 * span(t, 0.2f, 0.7f)});
        break;
      case 3:  // to the right
        fall(p, span(t, 0.1f, 0.85f, recess::Ease::InQuart), {0, 0, -88});
        p.rotate("ArmL", {0, 0, -70 * span(t, 0.2f, 0.7f)});
        break;
      case 4: {  // the knees give way, then the body tips forwards
        const float kneel = span(t, 0, 0.4f, recess::Ease::InOutQuad);
        p.move("Hips", {0, -0.3f * kneel, 0});
        p.rotate("LegL", {-85 * kneel, 0, 0});
        p.rotate("LegR", {-85 * kneel, 0, 0});
        // The knees have already taken 0.3 off the hip height, so this fall drops only 0.16 more:
        // 0.46 in total, close to the usual 0.42.
        fall(p, span(t, 0.45f, 1, recess::Ease::InQuart), {85, 0, 0}, 0.16f);
        p.rotate("ArmL", {-40 * kneel, 0, 0});
        p.rotate("ArmR", {-40 * kneel, 0, 0});
        break;
      }
      case 5:  // spins round and falls back
        p.rotate("Hips", {0, 200 * span(t, 0, 0.5f), 0});
        fall(p, span(t, 0.4f, 0.95f, recess::Ease::InQuart), {-85, 0, 0});
        p.rotate("ArmL", {0, 0, -80 * span(t, 0, 0.3f)});
        p.rotate("ArmR", {0, 0, 80 * span(t, 0, 0.3f)});
        break;
      // Variant 6 lands here, as would any new number until it gets a case of its own.
      default: {  // thrown back by the hit, then forwards
        // Full from t = 0.12 to 0.2 and gone by 0.45, so it briefly overlaps the fall that starts
        // at 0.4.
        const float jolt = span(t, 0, 0.12f, recess::Ease::OutExpo) * (1 - span(t, 0.2f, 0.45f));
        p.rotate("Hips", {-25 * jolt, 0, 0});
        p.rotate("ArmL", {-150 * jolt, 0, -20 * jolt});
        p.rotate("ArmR", {-150 * jolt, 0, 20 * jolt});
        fall(p, span(t, 0.4f, 1, recess::Ease::InQuart), {88, 0, 0});
        break;
      }
    }
  });
}

ClipPtr slump_over_table() {
  return recess::make_clip("slump over table", 1.4f, false, [](float t, Pose& p) {
    const float jolt = span(t, 0, 0.12f, recess::Ease::OutExpo) * (1 - span(t, 0.2f, 0.45f));
    const float fold = span(t, 0.35f, 0.75f, recess::Ease::InQuart);
    // The legs turn back as much as the hips turn forwards, so the feet stay planted.
    p.rotate("Hips", {-25 * jolt + 72 * fold, 0, 8 * fold});
    p.move("Hips", {0, 0.06f * fold, 0});
    p.rotate("LegL", {-72 * fold, 0, 0});
    p.rotate("LegR", {-72 * fold, 0, 0});
    // The arms fold by different amounts, 75 and 55 degrees, so they do not come to rest as mirror
    // images.
    p.rotate("ArmL", {-150 * jolt - 75 * fold, 0, -20 * jolt + 25 * fold});
    p.rotate("ArmR", {-150 * jolt - 55 * fold, 0, 20 * jolt - 10 * fold});
    p.rotate("Head", {-10 * fold, 0, 25 * fold});
  });
}

void add_one_shot(recess::AnimatorController& c, const std::string& state, ClipPtr clip,
                  const std::string& trigger, const std::string& back_to, float fade) {
  if (!c.find_parameter(trigger)) c.add_trigger(trigger);
  // An existing state keeps its clip and the one passed in is dropped, but the transitions below
  // are still added, so a second trigger can lead to the same state.
  if (c.state_index(state) < 0) c.add_state(state, std::move(clip));
  c.add_any_state_transition(state).when(trigger).fade(fade);
  c.add_transition(state, back_to).after(1).fade(fade);
}

recess::ControllerPtr runner_controller(float run_speed) {
  auto c = std::make_shared<recess::AnimatorController>();
  c->name = "Runner";
  c->add_float("Input Magnitude", 0).add_float("AnimationSpeed", 1);
  c->add_bool("IsMoving").add_bool("Dying").add_int("DyingType", 0);
  auto& loco = c->add_state("Locomotion");
  loco.blend_parameter = "Input Magnitude";
  loco.add_blend_child(0, idle()).add_blend_child(1, run(run_speed));
  loco.speed_parameter = "AnimationSpeed";
  for (int i = 0; i < kDeathVariants; ++i) {
    const std::string state = "Death" + std::to_string(i);
    c->add_state(state, death(i));
    // Both conditions must hold, so a DyingType outside 0 to 6 enters no death state. Set it no
    // later than Dying, or the default 0 picks Death0.
    c->add_any_state_transition(state).when("Dying").equals("DyingType", i).fade(0.1f);
  }
  return c;
}

recess::ControllerPtr seated_controller() {
  auto c = std::make_shared<recess::AnimatorController>();
  c->name = "Seated";
  c->add_trigger("Stand").add_trigger("Sit").add_trigger("Dance").add_trigger("Dead");
  // Sit is the starting state and is added first; no call here names a default.
  c->add_state("Sit", sit());
  c->add_state("Stand", stand());
  c->add_state("Standing", idle());
  c->add_state("Dance", dance());
  c->add_state("Death", death(0));
  // Death is the only way out of any state, and nothing leads out of it.
  c->add_any_state_transition("Death").when("Dead").fade(0.1f);
  for (const char* from : {"Sit", "Stand", "Standing"}) c->add_transition(from, "Dance").when("Dance").fade(0.2f);
  c->add_transition("Sit", "Stand").when("Stand");
  c->add_transition("Stand", "Standing").after(1).fade(0.1f);
  // No clip lowers the figure; the 0.3 fade between the two poses does it.
  c->add_transition("Standing", "Sit").when("Sit").fade(0.3f);
  // A dancer is already upright, so this skips the Stand clip, which would begin from the seated
  // pose.
  c->add_transition("Dance", "Standing").when("Stand").fade(0.2f);
  c->add_transition("Dance", "Sit").when("Sit").fade(0.3f);
  return c;
}

}  // namespace scenes::figure
