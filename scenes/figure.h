// Procedural figures: characters built from the engine's primitives, the clips that pose them,
// and ready-made controller definitions for the mini-games.
//
// A figure's root object stands at its feet, faces +Z and carries the Animator. Below it:
//   Hips (pivot 0.9 m up; moving or turning it moves the whole body)
//     Body (torso mesh), Head (head mesh),
//     ArmL, ArmR (pivots at the shoulders, each with a mesh hanging below),
//     LegL, LegR (pivots at the hips, each with a mesh hanging below)
// Clips pose these part names; an arm or leg turned +X about its pivot swings backwards.
// Events are left to each mini-game: the clip makers take the event names and times.
#pragma once

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/scene/scene.h"

#include <string>
#include <vector>

namespace scenes::figure {

struct Style {
  recess::Color shirt{0.1f, 0.55f, 0.45f, 1};  // torso and arms
  recess::Color skin{0.95f, 0.78f, 0.62f, 1};  // head
  recess::Color trousers{0.1f, 0.45f, 0.38f, 1};
  float height = 1.8f;  // metres; the figure is scaled from its 1.8 m build
  // The outline shader, with its "_OutlineColor" property, on every part (the race's runners).
  bool outline = false;
  recess::Color outline_color{0.5f, 0.5f, 0.5f, 1};
};

struct Figure {
  recess::GameObject* root = nullptr;
  recess::Animator* animator = nullptr;
  // Every part's renderer, torso first; the parts of one colour share that colour's material,
  // which belongs to this figure alone.
  std::vector<recess::MeshRenderer*> renderers;
};

// Builds a figure under parent (or at the top level) with an Animator playing `controller`
// (none: the animator waits for one).
Figure build(recess::Scene& scene, const std::string& name, const Style& style,
             recess::ControllerPtr controller = nullptr, recess::GameObject* parent = nullptr);

// Clip makers. Looping clips repeat; the others hold their last pose.
recess::ClipPtr idle();                                    // 2 s, breathing
recess::ClipPtr run(float metres_per_second = 3.0f);      // 0.6 s stride with root motion
recess::ClipPtr sit();                                     // seated on a 0.45 m seat
recess::ClipPtr stand();                                   // 1 s from seated to standing
recess::ClipPtr dance();                                   // 1 s, arms up, hips swaying
// Right arm winds back and throws forward; `event` is raised at `event_time` seconds.
recess::ClipPtr throw_clip(const std::string& event = {}, float event_time = 0.6f);
// Right arm swings across at head height; `event` at `event_time` seconds.
recess::ClipPtr slap(const std::string& event = {}, float event_time = 0.35f);
recess::ClipPtr get_slapped();                             // 0.9 s, head snaps aside, recovers
// Seven ways to fall, numbered 0 to 6: backwards, forwards, to the left, to the right, knees
// giving way, spinning round, thrown back then forwards.
constexpr int kDeathVariants = 7;
recess::ClipPtr death(int variant);

// Adds a state that plays `clip` once when `trigger` fires (from any state but itself) and
// then goes back to `back_to` at the clip's end. Declares the trigger if it is not declared.
void add_one_shot(recess::AnimatorController& c, const std::string& state, recess::ClipPtr clip,
                  const std::string& trigger, const std::string& back_to, float fade = 0.1f);

// The race's runners: "Locomotion" blends idle (0) to run (1) by the float "Input Magnitude"
// and plays at the float "AnimationSpeed"; the bool "Dying" enters "Death0" .. "Death6", chosen
// by the int "DyingType". Also declares the bool "IsMoving", which the runners set.
recess::ControllerPtr runner_controller(float run_speed = 3.0f);

// A seated character: "Sit" (default); trigger "Stand" plays "Stand" and holds "Standing";
// trigger "Sit" sits back down; trigger "Dance" dances (from any state but "Death") until "Stand"
// or "Sit";
// trigger "Dead" plays "Death" (variant 0) from any state and stays there.
recess::ControllerPtr seated_controller();

}  // namespace scenes::figure
