// The slap-card duel's scene values that shape play: how far the aim marker wanders over the
// rival's card, how the strength needle swings, and the cards' and ground's physics. Together
// they make a strong throw at the card flip it about one attempt in four, a weak one rarely.
#pragma once

#include "engine/core/math.h"

namespace scenes::slap {

// The card primitive is 1 x 1 m and 0.01 m thin: a card 0.26 m across and 0.012 m thick.
inline constexpr recess::Vec3 kCardScale{0.26f, 1.2f, 0.26f};
// Physics substeps per 0.02 s step: a card hit at 25 m/s is pressed into the ground unless the
// world steps in 2 ms slices.
inline constexpr int kPhysicsSubsteps = 10;
inline constexpr float kCardMass = 0.05f;
// Paper catches the air: a spinning card slows quickly, so only a clean hit turns it over.
inline constexpr float kCardAngularDrag = 0.3f;
inline constexpr float kCardFriction = 0.5f;
inline constexpr float kFloorFriction = 0.25f;
// Half-extents of the marker's wander in the card's own (unscaled) units: most of the card.
inline constexpr float kMarkerHalfWidth = 0.4f;
inline constexpr float kMarkerHalfDepth = 0.4f;
inline constexpr float kNeedleSwing = 50;             // degrees either side of upright
inline constexpr float kNeedleHalfSwingSeconds = 0.7f;

}  // namespace scenes::slap
