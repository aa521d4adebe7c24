// Procedural figures: characters built from the engine's primitives, the clips that pose them,
// and ready-made controller definitions for the mini-games.
//
// A figure is a few rounded shapes: a bean of a body, a big round head (about a third of the
// height) with a face, short legs in shoes and mitten hands. Its root object stands at its feet,
// faces +Z and carries the Animator. Below it:
//   Hips (pivot kHipHeight up; moving or turning it moves the whole body)
//     Body (torso mesh), Head (head mesh; its children: the face, then hair, cap or mask),
//     ArmL, ArmR (pivots at the shoulders: the sleeve mesh hanging below, then the hand),
//     LegL, LegR (pivots at the hips: the trouser mesh hanging below, then the shoe),
//     then the outfit's extras (collar, zip, belt, skirt, tie, the number on the back).
// Clips pose these part names; an arm or leg turned +X about its pivot swings backwards.
// Events are left to each mini-game: the clip makers take the event names and times.
#pragma once

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scenes::figure {

// Sizes in the 1.8 m build, before the figure's scale: local positions under a figure's arm
// pivots and hips are in these units.
inline constexpr float kBuildHeight = 1.8f;
inline constexpr float kHipHeight = 0.62f;  // the Hips pivot above the feet
inline constexpr float kHandReach = 0.44f;  // from a shoulder pivot down to the middle of the hand

// What a figure wears; each outfit has its own extras and shoes.
enum class Outfit {
  Tracksuit,  // the players: zip jacket and trousers of one colour, white trainers
  Overalls,   // the guards: hooded overalls, a black mask with its shape, belt, gloves, boots
  Suit,       // the rival: dark suit, white shirt and tie, black shoes
  Dress,      // the doll: shirt, pinafore dress, socks and buckled shoes
};
enum class Hair { None, Short, Cap, Pigtails };
enum class MaskShape { Circle, Triangle, Square };
// The face's three looks; masked figures keep theirs.
enum class Expression { Idle, Scared, Happy };

struct Style {
  Outfit outfit = Outfit::Tracksuit;
  recess::Color shirt{0.1f, 0.55f, 0.45f, 1};  // torso and arms
  recess::Color skin{0.98f, 0.8f, 0.66f, 1};   // head and hands
  recess::Color trousers{0.1f, 0.45f, 0.38f, 1};
  Hair hair = Hair::Short;
  recess::Color hair_color{0.2f, 0.13f, 0.1f, 1};  // or the cap's colour
  MaskShape mask = MaskShape::Circle;               // the guards' mask
  float height = 1.8f;  // metres; the figure is scaled from its 1.8 m build
  // A number printed on the back of the jacket, lying flat on it (text set later through
  // Figure::back_number; only tracksuits have one).
  bool back_number = false;
  // The outline shader, with its "_OutlineColor" property, on the torso and the head (the race's
  // runners): the status halo reads on the two big shapes, and a crowd's limbs drawn twice would
  // cost as much again as the heads.
  bool outline = false;
  // Ears, the nape of the neck and a tuft at the crown, for figures the camera follows closely
  // from behind (the duel's two), where the head would otherwise read as a plain ball of hair.
  // Left off in crowds, where they would only add meshes.
  bool back_detail = false;
  recess::Color outline_color{0.5f, 0.5f, 0.5f, 1};
};

class Face;

struct Figure {
  recess::GameObject* root = nullptr;
  recess::Animator* animator = nullptr;
  // The renderers of the body's big parts: the torso first, then the head (and a dress's skirt),
  // each in a material of this figure's own. Limbs, hands, shoes, the face and the outfit's
  // small extras are left out: they keep their colours.
  std::vector<recess::MeshRenderer*> renderers;
  Face* face = nullptr;                       // on the head; none for masked figures
  recess::WorldText* back_number = nullptr;  // with Style::back_number
};

// The face on a figure's head: eyes with a highlight, brows, a mouth and cheeks, posed by
// Expression. A figure whose face is turned from the camera, or too far away to make out, has
// its face parts switched off, so that a crowd seen from behind pays nothing for them.
class Face : public recess::Component {
 public:
  // Called every frame when set; its answer becomes the expression (a scene binding: "scared
  // while the doll watches").
  std::function<Expression()> mood;
  // The face is shown up to this many head radii from the camera; the small parts (hands, shoes,
  // trims) up to `detail_radii`, beyond which they are a pixel or two that costs a mesh each.
  float visible_radii = 220;
  float detail_radii = 90;

  void set_expression(Expression e);
  Expression expression() const { return expression_; }

  void update() override;

 // The parts the builder made, under the head.
  struct Parts {
    recess::GameObject* face = nullptr;  // "Face": every part below, switched as one
    recess::GameObject* eye[2]{};
    recess::GameObject* shine[2]{};
    recess::GameObject* brow[2]{};
    recess::GameObject* mouth = nullptr;
    std::vector<recess::GameObject*> details;  // hands, shoes and trims, switched by distance
    float head_radius = 0.3f;  // metres, for the distance tests
  };
  void attach(const Parts& parts);
  const Parts& parts() const { return parts_; }

 private:
  void pose();
  Expression expression_ = Expression::Idle;
  Parts parts_;
  bool details_shown_ = true;
  // Which frames of four look at the camera: a crowd's faces take turns (a face that comes into
  // view shows a frame or three late, which no one sees), and every face looks on its first.
  std::uint32_t look_phase_ = 0;
  bool looked_ = false;
};

// A mood for Face::mood that follows the figure's animation: happy in any of the `happy` states,
// scared in any of the `scared` ones, idle otherwise.
std::function<Expression()> mood_from_states(recess::Animator& animator, std::vector<std::string> happy,
                                             std::vector<std::string> scared);
// A mood for one of two opponents: scared while `self` plays `own_loss` (slapped, shot), happy
// while `other` plays `other_loss`, idle otherwise.
std::function<Expression()> mood_against(recess::Animator& self, recess::Animator& other, std::string own_loss,
                                         std::string other_loss);

// The camera the scene is seen through this frame (the active one), looked up once a frame for
// every figure that asks; none when the scene has no camera.
const recess::Camera* viewing_camera(recess::Scene& scene);

// Sets a figure's face (nothing for a figure without one); the one call game code needs.
void set_expression(const recess::GameObject& figure_root, Expression e);

// The race's watcher, wherever she is shown: a girl in a blouse and pinafore dress with
// pigtails, `height` metres tall.
Style doll_style(float height);

// Builds a figure under parent (or at the top level) with an Animator playing `controller`
// (none: the animator waits for one).
Figure build(recess::Scene& scene, const std::string& name, const Style& style,
             recess::ControllerPtr controller = nullptr, recess::GameObject* parent = nullptr);

// Clip makers. Looping clips repeat; the others hold their last pose.
recess::ClipPtr idle();                                    // 2 s, breathing
recess::ClipPtr run(float metres_per_second = 3.0f);      // 0.6 s stride with root motion
recess::ClipPtr sit();                                     // seated on a 0.45 m seat (at 1.8 m)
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
// A standing figure shot at a table in front of it: thrown back by the hit, then folded at the
// waist over the table top (about hip height and a hand's breadth ahead), head on its arms, and
// held there. A fall to the floor would vanish behind the table.
recess::ClipPtr slump_over_table();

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
