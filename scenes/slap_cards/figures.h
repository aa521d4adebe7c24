// The slap-card duel's two characters: their controllers, the clips only this duel uses, and
// the hands that hold the cards.
#pragma once

#include "engine/scene/scene.h"
#include "scenes/common/figure.h"

namespace scenes::slap {

struct Duelist {
  figure::Figure figure;
  recess::GameObject* hand = nullptr;  // at the right hand, where a card or the money is held
};

// The player: idle; "handUp" raises the card; "Throwing" throws it and raises
// "ThrowingPlayerAnimation" at the release; "GetSlapped" reels. Stands at (0, 0, -1.16) facing
// the cards.
Duelist build_player(recess::Scene& s);
// The rival: taunts until the bool "Idle"; "ThrowingTotal" throws and raises
// "ThrowingAnimation"; "Slap" slaps and raises "SlapAnimation"; "GiveYouMoney" holds the money
// out. Stands across the cards, facing the player.
Duelist build_rival(recess::Scene& s);

}  // namespace scenes::slap
