#include "scenes/slap_cards/figures.h"

#include "engine/anim/animation_clip.h"
#include "engine/tween/ease.h"
#include "game/slap_cards/slap_player_event.h"
#include "game/slap_cards/slap_rival_event.h"

#include <cmath>
#include <memory>

namespace scenes::slap {

using namespace recess;

namespace {

// The duellists stand tall enough that the hand holding the card swings through the same arc as
// the duel's throws were tuned on: shoulder 1.52 m up, the card 0.6 m from it.
constexpr float kDuellistHeight = 1.52f / (figure::kHipHeight + 0.5f) * figure::kBuildHeight;

float rise(float t, float a, float b) {
  if (t <= a) return 0;
  if (t >= b) return 1;
  return evaluate(Ease::InOutQuad, (t - a) / (b - a));
}

// The card raised high over the shoulder, ready to throw.
ClipPtr hand_up() {
  return make_clip("hand up", 0.5f, false, [](float t, Pose& p) {
    const float k = rise(t, 0, 1);
    p.rotate("ArmR", {-160 * k, 0, 10 * k});
    p.rotate("Hips", {-4 * k, -15 * k, 0});
  });
}

// The player's throw: from the card held high the arm slams down and lets the card go at the
// bottom of the swing at 0.1 s, the moment the duel launches it, then settles. The release
// event (and its whoosh) comes with the swing, not after the card has landed. The swing is over
// a little before the release and the arm rests there past it, so the card leaves from the same
// point whichever frame the release falls in.
constexpr float kPlayerRelease = 0.1f;

ClipPtr player_throw() {
  constexpr float kLength = 0.9f;
  constexpr float kSwingTo = 0.07f / kLength;
  return make_clip(
      "player throw", kLength, false,
      [](float t, Pose& p) {
        const float swing = rise(t, 0, kSwingTo);
        const float settle = rise(t, 0.35f, 1);
        const float k = 1 - settle;
        // From over the shoulder (the raised pose) down to beside the hip.
        p.rotate("ArmR", {(-160 + 166 * swing) * k, 0, 10 * (1 - swing) * k});
        p.rotate("Hips", {(-4 + 3.3f * swing) * k, (-15 + 13.3f * swing) * k, 0});
      },
      {0, 0, 0}, {{kPlayerRelease, "ThrowingPlayerAnimation"}});
}

// Arms folded high, rocking on the heels: the rival waiting for a challenger.
ClipPtr taunt() {
  return make_clip("taunt", 1.6f, true, [](float t, Pose& p) {
    const float w = std::sin(6.2831853f * t);
    p.rotate("ArmL", {-80, 0, 35});
    p.rotate("ArmR", {-80, 0, -35});
    p.rotate("Hips", {3 * w, 8 * w, 0});
    p.rotate("Head", {-6, 10 * w, 0});
  });
}

// The right arm held out, palm up, with the money.
ClipPtr give_money() {
  return make_clip("give money", 0.8f, false, [](float t, Pose& p) {
    const float k = rise(t, 0, 1);
    p.rotate("ArmR", {-80 * k, 0, 0});
    p.rotate("Head", {10 * k, 0, 0});
  });
}

GameObject& add_hand(Scene& s, const figure::Figure& f) {
  GameObject* arm = f.root->find_child("Hips/ArmR");
  GameObject& hand = s.create("Hand", arm);
  hand.transform().set_local_position({0, -figure::kHandReach, 0.04f});
  return hand;
}

ControllerPtr player_controller() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "SlapPlayer";
  c->add_bool("Idle").add_trigger("handUp").add_trigger("Throwing").add_trigger("GetSlapped");
  c->add_state("Idle", figure::idle());
  c->add_state("HandUp", hand_up());
  c->add_any_state_transition("HandUp").when("handUp").fade(0.15f);
  // No crossfade into the throw: the release is due 0.1 s after the trigger, and a blend
  // would still show the raised arm when the card leaves it.
  figure::add_one_shot(*c, "Throw", player_throw(), "Throwing", "Idle", 0.0f);
  figure::add_one_shot(*c, "GetSlapped", figure::get_slapped(), "GetSlapped", "Idle", 0.05f);
  c->default_state = "Idle";
  return c;
}

ControllerPtr rival_controller() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "SlapRival";
  c->add_bool("Idle").add_trigger("ThrowingTotal").add_trigger("Slap").add_trigger("GiveYouMoney");
  c->add_state("Taunt", taunt());
  c->add_state("Idle", figure::idle());
  c->add_transition("Taunt", "Idle").when("Idle").fade(0.3f);
  figure::add_one_shot(*c, "Throw", figure::throw_clip("ThrowingAnimation", 0.6f),
                       "ThrowingTotal", "Idle");
  figure::add_one_shot(*c, "Slap", figure::slap("SlapAnimation", 0.35f), "Slap", "Idle");
  c->add_state("GiveMoney", give_money());
  c->add_any_state_transition("GiveMoney").when("GiveYouMoney").fade(0.2f);
  c->default_state = "Taunt";
  return c;
}

}  // namespace

Duelist build_player(Scene& s) {
  figure::Style style;
  style.shirt = {0.12f, 0.55f, 0.46f, 1};
  style.trousers = {0.12f, 0.55f, 0.46f, 1};
  style.back_number = true;
  style.back_detail = true;
  style.height = kDuellistHeight;
  Duelist d{figure::build(s, "Player", style, player_controller()), nullptr};
  d.figure.root->transform().set_position({0, 0, -1.16f});
  d.figure.root->add_component<game::SlapPlayerEvent>();
  d.hand = &add_hand(s, d.figure);
  if (d.figure.back_number) d.figure.back_number->text = "456";
  return d;
}

Duelist build_rival(Scene& s) {
  figure::Style style;
  style.outfit = figure::Outfit::Suit;
  style.back_detail = true;
  style.height = kDuellistHeight;
  style.shirt = {0.14f, 0.15f, 0.22f, 1};
  style.trousers = {0.14f, 0.15f, 0.22f, 1};
  style.hair_color = {0.1f, 0.08f, 0.07f, 1};
  Duelist d{figure::build(s, "Rival", style, rival_controller()), nullptr};
  d.figure.root->transform().set_position({0, 0, 0.78f});
  d.figure.root->transform().set_euler_angles({0, 180, 0});
  d.figure.root->add_component<game::SlapRivalEvent>();
  d.hand = &add_hand(s, d.figure);
  return d;
}

}  // namespace scenes::slap
