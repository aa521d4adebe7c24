// Tracing: contact time, the warning and the crack, and pieces breaking away on their markers.
#include "candy_rig.h"

#include "engine/core/log.h"
#include "engine/services/device.h"

namespace candy_test {
namespace {

class Needle : public CandyFixture {
 protected:
  void SetUp() override {
    CandyFixture::SetUp();
    sink_ = log::add_sink([this](log::Level, std::string_view t) { lines_.emplace_back(t); });
  }
  void TearDown() override {
    log::remove_sink(sink_);
    CandyFixture::TearDown();
  }
  Image& overlay() { return *object("Canvas/RedPanel").get_component<Image>(); }
  Animator& overlay_anim() { return *object("Canvas/RedPanel").get_component<Animator>(); }
  int lines_with(const std::string& prefix) const {
    int n = 0;
    for (auto& l : lines_) n += l.rfind(prefix, 0) == 0;
    return n;
  }

  device::ScopedScriptedDevice device_;
  std::vector<std::string> lines_;
  int sink_ = 0;
};

TEST_F(Needle, ContactTimeGrowsOnlyWhileTheTipIsOnTheCandyAndStaysUntilRelease) {
  // 0.5 m off the candy at 0.25 m/s: two seconds of pressing before the tip reaches it.
  load_rig();
  open_tin();
  game::NeedleControll& n = needle();
  step(1, down());
  step(100, held());
  EXPECT_EQ(n.TouchTime, 0);
  EXPECT_EQ(n.hitPoint->paint_count(), 0u);
  EXPECT_FALSE(n.Partical->is_playing());
  EXPECT_EQ(device_->vibration_count(), 0u);
  EXPECT_GT(n.splineFollower->distance(), 0.4f) << "the needle moved all the same";
  step(40, held());  // 2.35 s pressed: on the candy for about 0.35 s
  EXPECT_GT(n.TouchTime, 0.2f);
  EXPECT_LT(n.TouchTime, 0.5f);
  EXPECT_TRUE(n.Partical->is_playing());
  EXPECT_GT(n.hitPoint->paint_count(), 0u);
  EXPECT_EQ(device_->recent_vibrations().back().milliseconds, 5);
  EXPECT_EQ(lines_with("OBJENİN ADI: Slab"), static_cast<int>(n.hitPoint->paint_count()));

  // Jumping back off the candy keeps the press's contact time.
  const float kept = n.TouchTime;
  n.splineFollower->set_distance(0.1f);
  step(1, held());
  step(1, held());
  EXPECT_FLOAT_EQ(n.TouchTime, kept);
  EXPECT_FALSE(n.Partical->is_playing());
  step(1, up());
  EXPECT_EQ(n.TouchTime, 0);
  EXPECT_EQ(n.splineFollower->FollowSpeed, 0);
}

TEST_F(Needle, WarnsAtTwoAndAHalfSecondsOfOnePressAndCracksAtFour) {
  load_rig({.follow_speed = 0.0f});  // the needle stays where it stands
  open_tin();
  game::NeedleControll& n = needle();
  n.splineFollower->set_distance(1.0f);  // on the candy, between the markers
  step(1, down());
  EXPECT_TRUE(overlay().enabled()) << "the overlay shows from the press on";
  EXPECT_FALSE(overlay_anim().enabled());
  EXPECT_FALSE(manager().Hold->active_self());
  // The warning and the crack each come in the frame in which the contact time reaches them.
  float before = n.TouchTime;
  float warned_from = -1, cracked_from = -1;
  for (int frame = 0; !n.GameEnd && frame < 400; ++frame) {
    step(1, held());
    if (warned_from < 0 && overlay_anim().enabled()) warned_from = before;
    if (n.GameEnd) cracked_from = before;
    if (warned_from < 0) { EXPECT_LT(n.TouchTime, 2.5f); }
    before = n.TouchTime;
  }
  EXPECT_LT(warned_from, 2.5f);
  EXPECT_GT(warned_from, 2.5f - 1.5f / 60);
  EXPECT_LT(cracked_from, 4.0f);
  EXPECT_GT(cracked_from, 4.0f - 1.5f / 60);
  EXPECT_GE(n.TouchTime, 4.0f);
  EXPECT_GT(overlay_anim().speed, 1.0f);
  EXPECT_GT(n.anim->speed, 1.0f);
  EXPECT_TRUE(manager().IsGameEnd);
  EXPECT_FALSE(n.Mid->active_self());
  EXPECT_EQ(lines_with("KIRILAN OBJE: PieceA"), 1) << "the piece set in the scene cracks";
  EXPECT_FALSE(n.SugarPartical->get_component<MeshCollider>()->is_trigger);
  EXPECT_TRUE(n.Partical->is_playing()) << "the effect runs on until the finger is lifted";
  const auto paints = n.hitPoint->paint_count();
  step(10, held());
  EXPECT_EQ(n.hitPoint->paint_count(), paints) << "presses are ignored after the crack";
  step(1, up());
  EXPECT_FALSE(overlay().enabled());
  EXPECT_FALSE(overlay_anim().enabled());
  EXPECT_EQ(overlay_anim().speed, 1.0f);
  EXPECT_EQ(overlay().color, n.RedPanelColor);
}

TEST_F(Needle, PressesShorterThanTheWarningNeverAddUp) {
  load_rig({.follow_speed = 0.0f});
  open_tin();
  game::NeedleControll& n = needle();
  n.splineFollower->set_distance(1.0f);
  for (int i = 0; i < 3; ++i) {
    step(1, down());
    step(140, held());  // 2.35 s of contact
    EXPECT_FALSE(overlay_anim().enabled());
    step(1, up());
    EXPECT_EQ(n.TouchTime, 0);
  }
  // 3.9 s presses warn but do not crack.
  for (int i = 0; i < 3; ++i) {
    step(1, down());
    step(233, held());
    EXPECT_TRUE(overlay_anim().enabled());
    step(1, up());
  }
  EXPECT_FALSE(n.GameEnd);
  EXPECT_FALSE(manager().IsGameEnd);
}

TEST_F(Needle, APieceBreaksAwayOnItsSecondMarkerNotItsFirst) {
  load_rig();
  open_tin();
  game::NeedleControll& n = needle();
  GameObject& piece = object("Tin0/Candy/PieceA");
  auto& brk = *piece.get_component<game::ObjectBreak>();
  const Vec3 start = piece.transform().position();
  // Short presses, so the candy never cracks; the needle stops between presses.
  auto trace_to = [&](float distance) {
    while (n.splineFollower->distance() < distance) press(60);
  };
  trace_to(0.95f);  // past PieceA's first marker (x = -0.6)
  EXPECT_EQ(brk.sayac, 1);
  EXPECT_EQ(lines_with("COLLİDER NAME: PieceAOut0"), 1);
  EXPECT_FALSE(object("Tin0/Candy/PieceA/PieceAOut0").active_self());
  EXPECT_EQ(n.SugarPartical, Ref<GameObject>(&piece));
  run_seconds(0.5);
  EXPECT_EQ(piece.transform().position(), start);
  EXPECT_TRUE(piece.get_component<MeshCollider>()->is_trigger);

  trace_to(1.15f);  // past the second (x = -0.4)
  EXPECT_EQ(brk.sayac, 2);
  run_seconds(0.3);
  EXPECT_EQ(piece.transform().position(), brk.MovePos->transform().position());
  EXPECT_FALSE(piece.get_component<MeshCollider>()->is_trigger);
  EXPECT_FALSE(n.GameEnd);
}

TEST_F(Needle, MarkersLeftAfterTheCrackBreakNothing) {
  load_rig();
  open_tin();
  game::NeedleControll& n = needle();
  n.GameEnd = true;  // cracked
  n.splineFollower->FollowSpeed = 0.25f;
  run_seconds(10);  // the needle runs on across PieceB's markers
  GameObject& b = object("Tin0/Candy/PieceB");
  EXPECT_EQ(b.get_component<game::ObjectBreak>()->sayac, 0);
  EXPECT_FALSE(object("Tin0/Candy/PieceB/PieceBOut1").active_self()) << "each marker still counts once";
  EXPECT_EQ(n.SugarPartical, Ref<GameObject>(&b));
  EXPECT_TRUE(b.get_component<MeshCollider>()->is_trigger);
}

TEST_F(Needle, TheEndOfThePathCompletesTheShape) {
  load_rig({.follow_speed = 3.0f});  // the whole path in one second
  open_tin();
  press(70);
  EXPECT_TRUE(manager().IsGameEnd);
  EXPECT_FALSE(needle().Mid->active_self());
  run_seconds(3.1);
  EXPECT_EQ(active(), "Win");
}

}  // namespace
}  // namespace candy_test
