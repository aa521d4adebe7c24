// The procedural figures with the controllers the mini-games use.
#include "scenes/common/figure.h"
#include "support/scene_fixture.h"

#include "engine/anim/animator.h"
#include "engine/scene/camera.h"

namespace {

using namespace recess;
namespace figure = scenes::figure;

class FigureTest : public test_support::SceneFixture {};

TEST_F(FigureTest, RunnerRunsByRootMotionAndFallsIntoTheDeathChosenByItsNumber) {
  figure::Figure f;
  // The figure is built inside the load callback because it needs the scene; f is captured by
  // reference so the test can drive it afterwards.
  load({{"Field", [&](Scene& s) { f = figure::build(s, "Runner", {}, figure::runner_controller(3)); }}});
  ASSERT_TRUE(f.animator);
  f.animator->set_float("AnimationSpeed", 1);
  f.animator->set_float("Input Magnitude", 1);
  step(30);
  EXPECT_EQ(f.animator->current_state(), "Locomotion");
  // The first 30 frames are left out of the measure, so the distance covered is that of a runner
  // already in Locomotion.
  const Vec3 before = f.root->transform().position();
  step(30);
  // Root motion carries the runner forward at about its run speed.
  EXPECT_NEAR(f.root->transform().position().z - before.z, 1.5f, 0.3f);

  // The number and the flag are both set before the next step, so the transition out of Locomotion
  // finds the 3 that leads to Death3.
  f.animator->set_integer("DyingType", 3);
  f.animator->set_bool("Dying", true);
  step(2);
  EXPECT_EQ(f.animator->current_state(), "Death3");
}

TEST_F(FigureTest, SeatedCharacterStandsDancesAndDies) {
  figure::Figure f;
  load({{"Room", [&](Scene& s) { f = figure::build(s, "Sitter", {}, figure::seated_controller()); }}});
  step();
  EXPECT_EQ(f.animator->current_state(), "Sit");
  f.animator->set_trigger("Stand");
  // Standing up is given 90 frames, where the dance and the death must each begin within 2.
  step(90);
  EXPECT_EQ(f.animator->current_state(), "Standing");
  f.animator->set_trigger("Dance");
  step(2);
  EXPECT_EQ(f.animator->current_state(), "Dance");
  // Death is entered straight from Dance, with no return to Standing first.
  f.animator->set_trigger("Dead");
  step(2);
  EXPECT_EQ(f.animator->current_state(), "Death");
}

}  // namespace

namespace {

using namespace recess;
namespace figure = scenes::figure;

class FigureLookTest : public test_support::SceneFixture {
 protected:
  // Loads a new scene for each call, so a test that loops must take its parts from the latest
  // figure. With no turn the figure faces +Z, towards the camera at z = 5.
  figure::Figure build_one(const figure::Style& style, Vec3 at = {0, 0, 0}, Vec3 turn = {0, 0, 0}) {
    figure::Figure f;
    load({{"Yard", [&](Scene& s) {
             GameObject& eye = s.create("Camera");
             eye.transform().set_position({0, 1.4f, 5});
             eye.transform().set_euler_angles({0, 180, 0});  // looking down -Z at the figure
             eye.add_component<Camera>();
             f = figure::build(s, "Kid", style, figure::runner_controller(3));
             f.root->transform().set_position(at);
             f.root->transform().set_euler_angles(turn);
           }}});
    step();
    return f;
  }
  // Takes the part as one unit tall before scaling, upright and centred on its origin: a centre at
  // 1.5 with a world scale of 0.6 tops out at 1.8. Any tilt is ignored.
  static float top_of(const GameObject& o) {
    return o.transform().position().y + 0.5f * o.transform().lossy_scale().y;
  }
  static float bottom_of(const GameObject& o) {
    return o.transform().position().y - 0.5f * o.transform().lossy_scale().y;
  }
};

TEST_F(FigureLookTest, PartsKeepTheirPlacesAndTheFigureReadsAsAChildAtAnyHeight) {
  for (float height : {1.8f, 7.5f}) {
    SCOPED_TRACE(height);
    figure::Style style;
    style.height = height;
    const figure::Figure f = build_one(style);
    GameObject& hips = *f.root->find_child("Hips");
    // Clips, the race and the duel find the parts by name and by place.
    const char* order[] = {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"};
    // Looked up by index, so a new child placed before or among these six fails here even though a
    // search by name would still work.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(hips.child(i)->name(), order[i]);
    const GameObject& head = *hips.find_child("Head");
    EXPECT_NEAR(top_of(head), height, 0.03f * height);
    // Both are world sizes, so the share compares across heights: at 1.8 the head may measure from
    // about 0.5 to 0.72.
    const float head_share = head.transform().lossy_scale().y / height;
    EXPECT_GT(head_share, 0.28f);  // a big round head, about a third of the height
    EXPECT_LT(head_share, 0.4f);
    for (const char* shoe : {"Hips/LegL/ShoeL", "Hips/LegR/ShoeR"})
      EXPECT_NEAR(bottom_of(*f.root->find_child(shoe)), 0, 0.01f * height) << shoe;
    const GameObject& hand = *f.root->find_child("Hips/ArmR/HandR");
    // Measured in the arm's own space, so the reach is the same number for both heights.
    EXPECT_NEAR(hand.transform().local_position().y, -figure::kHandReach, 1e-5f);
    // Only the big shapes carry the runner's outline: torso first, then the head.
    ASSERT_GE(f.renderers.size(), 2u);
    EXPECT_EQ(f.renderers[0]->game_object().name(), "Body");
    EXPECT_EQ(f.renderers[1]->game_object().name(), "Head");
  }
}

TEST_F(FigureLookTest, EachExpressionPosesTheFaceItsOwnWayAndAMoodDrivesIt) {
  figure::Figure f = build_one({});
  ASSERT_NE(f.face, nullptr);
  GameObject& mouth = *f.root->find_child("Hips/Head/Face/Mouth");
  GameObject& brow = *f.root->find_child("Hips/Head/Face/BrowL");
  // Returns copies, so idle stays a snapshot while later expressions move the same parts. Local
  // values keep the body's own motion out of the comparison.
  auto looks = [&] { return std::pair{mouth.transform().local_scale(), brow.transform().local_position().y}; };
  const auto idle = looks();
  // No frame is stepped before looking: an expression set by hand must pose the face at once.
  figure::set_expression(*f.root, figure::Expression::Scared);
  const auto scared = looks();
  figure::set_expression(*f.root, figure::Expression::Happy);
  const auto happy = looks();
  EXPECT_NE(idle.first, scared.first);
  EXPECT_NE(idle.first, happy.first);
  EXPECT_NE(scared.first, happy.first);
  EXPECT_GT(scared.second, idle.second);  // brows go up in fright
  EXPECT_GT(scared.first.y, idle.first.y);  // and the mouth drops open

  bool frightened = true;
  // The mood reads the flag by reference and is asked again as frames run, so flipping the flag is
  // enough to change the face at the next step.
  f.face->mood = [&] { return frightened ? figure::Expression::Scared : figure::Expression::Idle; };
  step();
  EXPECT_EQ(f.face->expression(), figure::Expression::Scared);
  frightened = false;
  step();
  EXPECT_EQ(f.face->expression(), figure::Expression::Idle);
  // An exact match, after Happy and Scared have both been shown: returning to Idle must restore
  // the pose without leftover offsets.
  EXPECT_EQ(looks(), idle);
}

TEST_F(FigureLookTest, FaceIsShownOnlyTurnedToTheCameraAndNearEnoughToMakeOut) {
  struct Case {
    const char* what;
    Vec3 at, turn;
    bool shown;
  } cases[] = {
      {"facing the camera", {0, 0, 0}, {0, 0, 0}, true},
      {"side on", {0, 0, 0}, {0, 90, 0}, true},
      {"back to the camera", {0, 0, 0}, {0, 180, 0}, false},
      {"far off", {0, 0, -200}, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const figure::Figure f = build_one({}, c.at, c.turn);
    step();
    // A hidden face is switched off, not removed, so the lookup must still find it while inactive.
    EXPECT_EQ(f.root->find_child("Hips/Head/Face")->active_self(), c.shown);
  }
}

TEST_F(FigureLookTest, GuardsWearTheirMaskShapeInsteadOfAFace) {
  struct Case {
    figure::MaskShape shape;
    int pieces;  // a ring and its hole, three strokes, four strokes
  } cases[] = {{figure::MaskShape::Circle, 2}, {figure::MaskShape::Triangle, 3}, {figure::MaskShape::Square, 4}};
  for (const Case& c : cases) {
    figure::Style style;
    style.outfit = figure::Outfit::Overalls;
    style.mask = c.shape;
    const figure::Figure f = build_one(style);
    // A masked figure has neither the face component nor its object, so code that sets a mood must
    // check for null first.
    EXPECT_EQ(f.face, nullptr);
    EXPECT_EQ(f.root->find_child("Hips/Head/Face"), nullptr);
    const GameObject* shape = f.root->find_child("Hips/Head/MaskShape");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->child_count(), c.pieces);
    // Passes by not crashing; there is no result to compare.
    figure::set_expression(*f.root, figure::Expression::Happy);  // nothing to pose, no harm
  }
}

}  // namespace
