// The candy scene's two characters: the player's, seated at the table (sits, stands, dances,
// dies), and the guard, whose shooting clip drives the gun, the shot and the character's death.
#include "engine/anim/animation_clip.h"
#include "engine/fx/mesh_renderer.h"
#include "scenes/common/figure.h"
#include "scenes/candy/parts.h"

#include <algorithm>

namespace scenes::sugar {

using namespace recess;

namespace {

// The flags are set from outside, and the state names double as keys: the mood set up in
// build_people looks for "Dance" and "Death".
ControllerPtr character_controller() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "Candy player";
  c->add_bool("Sit").add_bool("Dance").add_bool("Die");
  c->add_state("Idle", figure::idle());
  c->add_state("Sit", figure::sit());
  c->add_state("Stand", figure::stand());
  c->add_state("Dance", figure::dance());
  c->add_state("Death", figure::slump_over_table());
  // Death can cut into whichever state is playing, and no transition listed here leads out of it.
  c->add_any_state_transition("Death").when("Die").fade(0.1f);
  c->add_transition("Idle", "Sit").when("Sit").fade(0.3f);
  c->add_transition("Sit", "Stand").when_not("Sit");
  // Stand waits for no flag: it runs its time and falls back to Idle, from where a set Sit would
  // seat the character again.
  c->add_transition("Stand", "Idle").after(1).fade(0.1f);
  // Death is left out of this list, so a late Dance flag cannot raise a dead character.
  for (const char* from : {"Idle", "Sit", "Stand"}) c->add_transition(from, "Dance").when("Dance").fade(0.2f);
  return c;
}

// Raises the gun at the player, fires, and lowers it again.
ClipPtr shoot() {
  // The event names must match the keys in the guard's AnimationEvents calls, which is how the
  // clip reaches the gun and the shot.
  return make_clip("shoot", 2.0f, false, [](float t, Pose& p) {
                     // Ramps up until t = 0.2, holds at 1, then falls from 0.8 to 0 at t = 1: t =
                     // 0.9 gives 1 - 0.1 / 0.2 = 0.5, an arm at -42.5 degrees.
                     const float raise = std::min(1.0f, t / 0.2f) * (1 - std::max(0.0f, t - 0.8f) / 0.2f);
                     const float aim = std::clamp(raise, 0.0f, 1.0f);
                     const float kick = t > 0.4f && t < 0.46f ? 1.0f : 0.0f;
                     p.rotate("ArmR", {-85 * aim - 12 * kick, 0, 0});
                     p.rotate("Head", {0, -10 * aim, 0});
                   },
                   {0, 0, 0}, {{0.25f, "GunActive"}, {0.4f, "Gun"}, {1.6f, "GunPassive"}});
}

ControllerPtr guard_controller() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "Candy guard";
  c->add_bool("Shoot");
  c->add_state("Idle", figure::idle());
  c->add_state("Shoot", shoot());
  c->add_transition("Idle", "Shoot").when("Shoot").fade(0.1f);
  // Only clearing Shoot leads back, so a flag left set does not start a second shot through Idle.
  c->add_transition("Shoot", "Idle").when_not("Shoot").fade(0.2f);
  return c;
}

}  // namespace

// The scene hangs the guns, the shooting component and the event bindings on guard_root, so it is
// returned beside the animators.
People build_people(Scene& s) {
  People out;
  figure::Style player;
  player.shirt = {0.1f, 0.55f, 0.45f, 1};
  player.trousers = {0.1f, 0.55f, 0.45f, 1};
  player.hair_color = {0.08f, 0.07f, 0.07f, 1};
  figure::Figure character = figure::build(s, "Character", player, character_controller());
  // The height 3 repeats kFloor in scene.cpp; move both together.
  character.root->transform().set_position({0, 3, 0.95f});
  character.root->transform().set_euler_angles({0, 180, 0});
  character.animator->apply_root_motion = false;
  character.face->mood = figure::mood_from_states(*character.animator, {"Dance"}, {"Death"});
  character.animator->set_enabled(false);  // frozen until the game starts
  out.character = character.animator;

  figure::Style red;
  red.outfit = figure::Outfit::Overalls;
  red.mask = figure::MaskShape::Triangle;
  red.shirt = {0.93f, 0.22f, 0.4f, 1};
  red.trousers = {0.93f, 0.22f, 0.4f, 1};
  red.height = 1.9f;
  figure::Figure guard = figure::build(s, "RedMan", red, guard_controller());
  guard.root->transform().set_position({1.55f, 3, 1.7f});
  guard.root->transform().set_euler_angles({0, 235, 0});
  guard.animator->apply_root_motion = false;
  out.guard = guard.animator;
  out.guard_root = guard.root;
  return out;
}

}  // namespace scenes::sugar
