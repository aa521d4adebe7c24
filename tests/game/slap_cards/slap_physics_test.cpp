// The cards' physics: a card at rest stays put, and the scene's tuning makes strong throws at the
// rival's card flip it now and then and weak ones rarely.
#include "engine/tween/tween.h"
#include "scenes/slap_cards/tuning.h"
#include "slap_fixture.h"

#include <cstdio>

namespace slap_test {
namespace {

using namespace recess;

class SlapPhysics : public SlapFixture {
 protected:
  // One throw from the raised hand at a point of the rival's card (card-local x, z); whether
  // the rival's card ends face down.
  bool throw_at(float x, float z, float strength) {
    GameObject& rival = *gm().rivalTaso;
    gm().rayStop = true;
    tween::cancel(*gm().rayReferance);
    gm().selection = rival.transform().transform_point({x, 0.005f, z});
    gm().enumStatus = game::SlapEnums::waitingScene;
    gm().playerAnimator->set_trigger("handUp");
    run_seconds(2.0);
    gm().playerAnimator->set_trigger("Throwing");
    gm().start_routine(gm().ThrowingTaso(strength));
    run_seconds(1.15);
    return rival_flipped();
  }
};

TEST_F(SlapPhysics, ACardLyingOnTheFloorNeitherSinksNorJitters) {
  choose(true);
  GameObject& card = *gm().rivalTaso;
  run_seconds(1.0);
  const Vec3 p0 = card.transform().position();
  const Quat q0 = card.transform().rotation();
  float lo = p0.y, hi = p0.y, turn = 0;
  for (int i = 0; i < 300; ++i) {
    step();
    const Vec3 p = card.transform().position();
    lo = std::min(lo, p.y);
    hi = std::max(hi, p.y);
    turn = std::max(turn, angle(q0, card.transform().rotation()));
    EXPECT_LT(glm::length(Vec3(p.x - p0.x, 0, p.z - p0.z)), 1e-3f) << "frame " << i;
  }
  // Half the card's 12 mm thickness above the ground, within a fraction of a millimetre.
  EXPECT_GT(lo, 0.0055f);
  EXPECT_LT(hi - lo, 2e-4f);
  EXPECT_LT(turn, 0.2f);
}

TEST_F(SlapPhysics, StrongThrowsFlipTheRivalsCardSometimesWeakOnesRarely) {
  // A 5 x 5 grid over the area the aim marker wanders.
  int flips[2] = {0, 0}, throws = 0;
  const float fractions[] = {-0.9f, -0.45f, 0.0f, 0.45f, 0.9f};
  for (float fx : fractions)
    for (float fz : fractions) {
      const float x = fx * scenes::slap::kMarkerHalfWidth, z = fz * scenes::slap::kMarkerHalfDepth;
      for (int s = 0; s < 2; ++s) {
        reload();
        choose(true);
        flips[s] += throw_at(x, z, s == 0 ? 25.0f : 15.0f);
      }
      ++throws;
    }
  std::printf("strong %d / %d, weak %d / %d\n", flips[0], throws, flips[1], throws);
  // Strong throws flip about one in four; weak ones at most one in the whole grid.
  EXPECT_GE(flips[0], 4);
  EXPECT_LE(flips[0], 8);
  EXPECT_LE(flips[1], 1);
}

}  // namespace
}  // namespace slap_test
