// Scoring with the real physics: the hole counts the marbles lying in it, the line game gives
// each pair to the marble nearer the line, and a tie at the end brings 10 more marbles.
#include "marbles_fixture.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "game/marbles/sound_manager_m.h"
#include "scenes/marbles/scene.h"

#include <cmath>
#include <limits>

namespace marbles_test {

using namespace recess;

constexpr float kRestY = scenes::marbles::kFloorY + scenes::marbles::kMarbleRadius;
constexpr float kLineZ = scenes::marbles::kHoleZ;

class Scoring : public MarblesFixture {
 protected:
  // A dynamic marble of either side put down at a world position.
  GameObject& marble_at(bool users, Vec3 at) {
    GameObject& m = scene().instantiate(users ? gm().marblePrefab : gm().marbleEnemyPrefab, at,
                                        Quat{1, 0, 0, 0});
    if (!users) m.set_tag("EnemyMarble");
    m.get_component<Rigidbody>()->is_kinematic = false;
    return m;
  }
  // The pair just thrown, held where it was put down, scored by the line game.
  void score_line_pair(Vec3 user_at, Vec3 enemy_at) {
    GameObject& u = marble_at(true, user_at);
    GameObject& e = marble_at(false, enemy_at);
    u.get_component<Rigidbody>()->is_kinematic = true;
    e.get_component<Rigidbody>()->is_kinematic = true;
    step();
    lines().lastPlayerMarble = Ref<GameObject>(&u);
    lines().lastEnemyMarble = Ref<GameObject>(&e);
    lines().CheckForLineScore();
  }
};

TEST_F(Scoring, AStraightSwipeOfAboutThreeHundredPixelsEndsInTheHole) {
  for (float dy : {300.f, 320.f, 350.f}) {
    open("MarbleGame_2");
    swipe({0, dy});
    run_seconds(3.0);
    EXPECT_FALSE(player().marble_throwed()) << dy << ": settled within 3 s";
    EXPECT_EQ(gm().playerScore, 1) << dy;
    EXPECT_EQ(gm().playerScoreText->text, "1");
  }
}

TEST_F(Scoring, TheOpponentsStraightThrowEndsInTheHole) {
  open("MarbleGame_2");
  gm().attemptsWillBeSuccesfull = {9};
  swipe({200, 200});  // off to the side, out of the straight throw's way
  run_seconds(6.5 + 2.0 + 3.0);
  EXPECT_EQ(gm().playerScore, 0);
  EXPECT_EQ(gm().enemyScore, 1);
}

TEST_F(Scoring, HoleCountsFollowMarblesInAndOut) {
  open("MarbleGame_2");
  const Vec3 hole{0, kRestY + 0.3f, kLineZ};
  GameObject& enemy = marble_at(false, hole);
  GameObject& user = marble_at(true, hole + Vec3{0.2f, 0, 0.2f});
  run_seconds(1.0);
  EXPECT_EQ(gm().enemyScore, 1);
  EXPECT_EQ(gm().playerScore, 1);
  // Knocked out: it leaves the count while the other stays.
  enemy.transform().set_position({1, kRestY, 1});
  run_seconds(0.2);
  EXPECT_EQ(gm().enemyScore, 0);
  EXPECT_EQ(gm().playerScore, 1);
  EXPECT_EQ(gm().enemyScoreText->text, "0");
  // A marble rolling across and out again leaves the score as it was.
  user.transform().set_position({1, kRestY, 2});
  GameObject& roller = marble_at(true, {0, kRestY, kLineZ - 1});
  roller.get_component<Rigidbody>()->set_velocity({0, 0, 9});
  run_seconds(1.5);
  EXPECT_GT(roller.transform().position().z, kLineZ + 0.5f);
  EXPECT_EQ(gm().playerScore, 0);
}

struct LineCase {
  const char* name;
  Vec3 user;   // offsets from the line's middle
  Vec3 enemy;
  bool user_scores;
  const char* user_log;
  const char* enemy_log;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// The same prefix, and the same number within the line collider's thickness.
void expect_log(const std::string& got, const std::string& want) {
  const auto cut = want.find_first_of("0123456789i");
  ASSERT_EQ(got.substr(0, cut), want.substr(0, cut));
  const std::string g = got.substr(cut), w = want.substr(cut);
  if (w == "inf") {
    EXPECT_EQ(g, "inf");
  } else {
    EXPECT_NEAR(std::stof(g), std::stof(w), 1e-3f) << got;
  }
}

class LineScore : public Scoring, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineScore, TheNearerMarbleScoresAndTiesGoToTheUser) {
  const auto c = GetParam();
  open("MarbleGame_1");
  std::vector<std::string> logs;
  const int sink = log::add_sink([&](log::Level, std::string_view t) { logs.emplace_back(t); });
  score_line_pair(Vec3{0, kRestY, kLineZ} + c.user, Vec3{0, kRestY, kLineZ} + c.enemy);
  log::remove_sink(sink);
  EXPECT_EQ(gm().playerScore, c.user_scores ? 1 : 0);
  EXPECT_EQ(gm().enemyScore, c.user_scores ? 0 : 1);
  EXPECT_FALSE(lines().lastPlayerMarble);
  EXPECT_FALSE(lines().lastEnemyMarble);
  ASSERT_GE(logs.size(), 2u);
  expect_log(logs[logs.size() - 2], c.user_log);
  expect_log(logs.back(), c.enemy_log);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineScore,
    ::testing::Values(
        LineCase{"UserInFrontNearer", {0, 0, -0.4f}, {0.5f, 0, 0.7f}, true, "玩家 :0.4", "ENEMY : 0.7"},
        LineCase{"EqualDistances", {0, 0, -0.5f}, {0.5f, 0, 0.5f}, true, "玩家 :0.5", "ENEMY : 0.5"},
        LineCase{"OpponentNearer", {0, 0, 0.9f}, {0.5f, 0, -0.25f}, false, "玩家 :0.9", "ENEMY : 0.25"},
        LineCase{"UserBeyondTheLinesEnd", {4.2f, 0, 0.1f}, {0, 0, 2.0f}, false, "玩家 :inf",
                 "ENEMY : 2"},
        LineCase{"OpponentBeyondTheLinesEnd", {0, 0, 2.5f}, {-4.2f, 0, 0.1f}, true, "玩家 :2.5",
                 "ENEMY : inf"},
        LineCase{"BothBeyondTheLinesEnds", {4.2f, 0, 0.1f}, {-4.2f, 0, 0.1f}, true, "玩家 :inf",
                 "ENEMY : inf"},
        // One marble stands between the other and the line: each still measures its own
        // distance to the line, so the nearer one scores either way round.
        LineCase{"UserBehindTheOtherMarble", {0, 0, -0.6f}, {0, 0, -0.3f}, false, "玩家 :0.6",
                 "ENEMY : 0.3"},
        LineCase{"OpponentBehindTheUsersMarble", {0, 0, 0.3f}, {0, 0, 0.8f}, true, "玩家 :0.3",
                 "ENEMY : 0.8"},
        // Out over the back wall on the yard: out of play, however near the line it lies.
        LineCase{"UserOnTheYard", {0, 0.56f, 4.0f}, {0, 0, 2.0f}, false, "玩家 :inf", "ENEMY : 2"}));

// Marbles of earlier pairs stay in the pit; a player who repeats a good throw must not lose the
// pair to a marble three metres off because their own first one lies in front of the new one.
TEST_F(Scoring, MarblesOfEarlierPairsDoNotHideTheLine) {
  open("MarbleGame_1");
  for (float z : {-0.1f, -0.2f, -0.3f}) {
    GameObject& old = marble_at(true, {0, kRestY, kLineZ + z});
    old.get_component<Rigidbody>()->is_kinematic = true;
  }
  score_line_pair({0, kRestY, kLineZ - 0.4f}, {0.3f, kRestY, kLineZ - 3.0f});
  EXPECT_EQ(gm().playerScore, 1);
  EXPECT_EQ(gm().enemyScore, 0);
}

TEST_F(Scoring, TheUsersMarbleAloneScoresNothingAndThePairScoresOnTheOpponentsRest) {
  open("MarbleGame_1");
  swipe({0, 300});
  run_seconds(4.0);
  EXPECT_EQ(gm().playerScore + gm().enemyScore, 0);
  run_seconds(2.5 + 2.0 + 4.0);  // the opponent's marble is dealt, thrown and comes to rest
  EXPECT_EQ(gm().playerScore + gm().enemyScore, 1);
}

struct EndCase {
  const char* scene;
  int user, rival;
  bool was_win;
  bool expect_win;
  int expect_count;
};

class EndTest : public MarblesFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndTest, HigherScoreWinsAndATieBringsTenMoreMarbles) {
  const auto c = GetParam();
  open(c.scene);
  gm().marbleCount = 0;
  gm().playerScore = c.user;
  gm().enemyScore = c.rival;
  gm().isWin = c.was_win;
  const bool hole = std::string(c.scene) == "MarbleGame_2";
  if (hole) {
    gm().CheckForHoleFinish();
  } else {
    lines().CheckForFinish();
  }
  EXPECT_EQ(gm().isWin, c.expect_win);
  EXPECT_EQ(gm().marbleCount, c.expect_count);
  // Only the hole game's test marks the match finished, after a tie as well.
  EXPECT_EQ(gm().isFinished, hole);
  if (c.expect_count == 10) {
    Ref<GameObject> before = player().currentMarble;
    gm().GiveMarble();
    EXPECT_NE(player().currentMarble, before);
    EXPECT_EQ(gm().marbleCountText->text, "10");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EndTest,
    ::testing::Values(EndCase{"MarbleGame_2", 3, 2, false, true, 0},
                      EndCase{"MarbleGame_2", 2, 3, true, false, 0},
                      EndCase{"MarbleGame_2", 3, 3, true, true, 10},
                      EndCase{"MarbleGame_2", 0, 0, false, false, 10},
                      EndCase{"MarbleGame_1", 3, 2, false, true, 0},
                      EndCase{"MarbleGame_1", 2, 3, true, false, 0},
                      EndCase{"MarbleGame_1", 2, 2, true, true, 10},
                      EndCase{"MarbleGame_1", 2, 2, false, false, 10}));

TEST_F(Scoring, MarblesClickOnEachOtherButNotOnWalls) {
  open("MarbleGame_1");
  AudioSource& click = *scene().find_object_of_type<game::SoundManager_M>()->cilliCarpismasi;
  GameObject& a = marble_at(true, {1, kRestY, 5});
  a.get_component<Rigidbody>()->set_velocity({0, 0, 6});  // into the back wall
  run_seconds(1.0);
  EXPECT_EQ(click.play_count(), 0u);
  GameObject& b = marble_at(false, {-1, kRestY, 2});
  b.get_component<Rigidbody>()->set_velocity({0, 0, 2});
  marble_at(true, {-1, kRestY, 2.6f});
  run_seconds(1.0);
  EXPECT_EQ(click.play_count(), 2u);  // once for each marble of the pair
}

}  // namespace marbles_test
