// The slap-card duel's scene values that shape play: how far the aim marker wanders over the
// rival's card, how the strength needle swings, and the cards' and ground's physics. Together
// they make a strong throw at the card flip it about one attempt in four, a weak one rarely.
#pragma once

#include "engine/core/math.h"

namespace scenes::slap {

// The card primitive is 1 x 1 m and 0.01 m thin: a card 0.26 m across and 0.012 m thick.
inline constexpr recess::Vec3 kCardScale{0.26f, 1.2f, 0.26f};
// Physics substeps per 0.02 s step, 0.8 ms each: a card thrown at 15 m/s moves one card
// thickness per slice. In coarser slices the thrown card sinks into the lying one and the
// solver's push-out, which hardly depends on the throw's speed, pops it up and over: weak
// throws then flipped nearly as often as strong ones.
inline constexpr int kPhysicsSubsteps = 25;
// Both cards weigh the same, since either can be the thrown one; with equal cards the mass
// scales every contact force alike and leaves the outcome as it is.
inline constexpr float kCardMass = 0.05f;
// Paper catches the air: a spinning card slows quickly, so only a clean hit turns it over.
inline constexpr float kCardAngularDrag = 0.3f;
inline constexpr float kCardFriction = 0.6f;
// Playground grit: a thrown card that skids off the rival's card stops within a metre or two
// instead of gliding away, and a struck card does not slide out from under the blow.
inline constexpr float kFloorFriction = 0.65f;
// Half-extents of the marker's wander in the card's own (unscaled) units: the middle of the
// card. A hit there presses the card down and only a strong one kicks it over; near an edge
// even a weak throw levers the card onto its back.
inline constexpr float kMarkerHalfWidth = 0.22f;
inline constexpr float kMarkerHalfDepth = 0.22f;
inline constexpr float kNeedleSwing = 50;             // degrees either side of upright
inline constexpr float kNeedleHalfSwingSeconds = 0.7f;

}  // namespace scenes::slap
