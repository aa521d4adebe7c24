// A small candy table for driving the candy components frame by frame: a camera looking straight
// down, the prompts and labels, the characters' controllers, three cases in a row and a number of
// tins. Each tin holds a 2 m candy slab (x from -1 to 1) on the candy layer and a needle whose
// straight path starts 0.5 m off the candy, at x = -1.5, and runs to x = 1.5. Piece "PieceA" has
// markers at x = -0.6 and -0.4, piece "PieceB" at x = 0.4 and 0.6.
#pragma once

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/fx/particles.h"
#include "engine/fx/path_follower.h"
#include "engine/fx/surface_painter.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/camera.h"
#include "engine/ui/ui.h"
#include "game/candy/candy_game_manager.h"
#include "game/candy/needle_controll.h"
#include "game/candy/object_break.h"
#include "game/candy/select_cup.h"
#include "game/candy/sugar_sound.h"
#include "support/scene_fixture.h"

#include <string>
#include <vector>

namespace candy_test {

using namespace recess;

// Builds a whole playable candy scene in code and gives tests a fixture to drive it. The scene
// builder creates cameras, interface, characters and sounds before the manager and the tins,
// because those are wired by references to objects that must already exist. Each tin builds its
// pieces, and each piece its two markers. The fixture loads the result as "Sugar", can open a tin
// directly without playing the case pick, and feeds pointer input frame by frame. The layer
// numbers keep candy, markers and needle apart for queries and collisions.
constexpr int kCandyLayer = 8;
constexpr int kMarkerLayer = 9;
constexpr int kNeedleLayer = 10;

// Settings a test may change before the scene is built. At least one tin is needed by the helpers
// that open a tin or reach its needle.
struct RigOptions {
  int tins = 1;
  int time_count = 90;
  float follow_speed = 0.25f;
};

// Makes a controller with a single state that poses nothing and has no transitions. Game code can
// set the named bools and a test can read them, while nothing moves.
inline ControllerPtr bool_controller(const std::vector<std::string>& bools) {
  auto c = std::make_shared<AnimatorController>();
  for (auto& b : bools) c->add_bool(b);
  c->add_state("Idle", make_clip("idle", 1, true, [](float, Pose&) {}));
  return c;
}

inline GameObject& marker(Scene& s, GameObject& piece, const std::string& name, float x) {
  GameObject& m = s.create(name, &piece);
  m.set_tag("Out");
  m.set_layer(kMarkerLayer);
  m.transform().set_position({x, 0.1f, 0});
  auto& box = m.add_component<BoxCollider>();
  box.is_trigger = true;
  box.size = {0.05f, 0.2f, 0.2f};
  return m;
}

inline GameObject& piece(Scene& s, GameObject& candy, const std::string& name, float x0, float x1) {
  GameObject& p = s.create(name, &candy);
  p.set_layer(kCandyLayer);
  // The piece is centred between its markers, so -0.6 and -0.4 give -0.5. At z = 1.5 it lies
  // beyond the slab, whose z runs from -1 to 1, and away from the needle's line at z = 0.
  p.transform().set_position({(x0 + x1) / 2, -0.3f, 1.5f});
  p.add_component<MeshCollider>().is_trigger = true;
  auto& brk = p.add_component<game::ObjectBreak>();
  // The target is a top-level object and not a child of the piece, so it stays put while the piece
  // moves towards it.
  GameObject& to = s.create(name + "Away");
  to.transform().set_position({(x0 + x1) / 2, -0.3f, 3});
  brk.MovePos = Ref<GameObject>(&to);
  marker(s, p, name + "Out0", x0);
  marker(s, p, name + "Out1", x1);
  return p;
}

// Builds one tin, hidden and fully wired. The overlay must already have its Animator, because a
// reference to it is taken here.
inline GameObject& tin(Scene& s, int index, const RigOptions& o, GameObject& overlay,
                       GameObject& camera) {
  GameObject& cup = s.create("Tin" + std::to_string(index));
  cup.add_component<Animator>().set_enabled(false);
  auto& select = cup.add_component<game::SelectCup>();
  GameObject& lid = s.create("Lid", &cup);
  GameObject& needle = s.create("Needle", &cup);
  GameObject& tip = s.create("NeedleTip", &needle);
  GameObject& spark = s.create("Spark", &needle);
  auto& sparks = spark.add_component<ParticleSystem>();
  GameObject& candy = s.create("Candy", &cup);
  GameObject& slab = s.create("Slab", &candy);
  slab.set_layer(kCandyLayer);
  // With a height of 0.2 the slab's top is at y = -0.4, so the needle path at y = 0 passes above
  // it without touching.
  slab.transform().set_position({0, -0.5f, 0});
  slab.add_component<BoxCollider>().size = {2, 0.2f, 2};
  auto& surface = slab.add_component<PaintSurface>();
  GameObject& mid = s.create("Mid", &candy);
  GameObject& crumb = s.create("Crumb", &candy);
  crumb.set_tag("in");
  GameObject& a = piece(s, candy, "PieceA", -0.6f, -0.4f);
  piece(s, candy, "PieceB", 0.4f, 0.6f);
  GameObject& point = s.create("Point", &cup);
  auto& brush = point.add_component<SurfacePainter>();
  brush.surface = Ref<PaintSurface>(&surface);

  tip.set_layer(kNeedleLayer);
  tip.transform().set_position({-1.5f, 0, 0});
  tip.add_component<Animator>().set_enabled(false);
  auto& path = tip.add_component<PathFollower>();
  path.set_points({{-1.5f, 0, 0}, {1.5f, 0, 0}}, false);
  // Kinematic, so the path moves the tip and gravity does not.
  tip.add_component<Rigidbody>().is_kinematic = true;
  tip.add_component<SphereCollider>().radius = 0.05f;
  auto& n = tip.add_component<game::NeedleControll>();
  n.RedPanelAnim = Ref<Animator>(overlay.get_component<Animator>());
  n.RedPanelColor = {1, 0, 0, 0.4f};
  n.SugarPartical = Ref<GameObject>(&a);
  // A bit mask and not a layer index: layer 8 becomes 256.
  n.ObjeLayer = 1u << kCandyLayer;
  n.Point = Ref<GameObject>(&point);
  n.Partical = Ref<ParticleSystem>(&sparks);
  n.FollowSpeed = o.follow_speed;
  n.Mid = Ref<GameObject>(&mid);
  n.inSugar = Ref<GameObject>(&candy);
  // The callback outlives this function, so it holds its own copy of the handle. It is what turns
  // reaching the end of the path into a completed level.
  Ref<game::NeedleControll> done(&n);
  path.on_end_reached.push_back([done] { done->LevelCompleted(); });

  select.Needle = Ref<GameObject>(&needle);
  select.CApTop = Ref<GameObject>(&lid);
  select.Camera = Ref<GameObject>(&camera);
  // Switched off last, once every component is added and wired. The needle has its own switch
  // because it appears later than the tin, when the tin opens.
  needle.set_active(false);
  cup.set_active(false);
  return cup;
}

// Creation order matters: the overlay and the first camera are passed on to each tin, and the
// manager must exist before cases and tins are added to its lists.
inline void build_rig(Scene& s, const RigOptions& o) {
  GameObject& camera = s.create("Camera1");
  camera.transform().set_position({0, 10, 0});
  // A quarter turn about x points the camera straight down from 10 m above the table.
  camera.transform().set_euler_angles({90, 0, 0});
  camera.add_component<Camera>();
  GameObject& cam2 = s.create("Camera2");
  cam2.transform().set_position({0, 8, 0});
  cam2.transform().set_euler_angles({90, 0, 0});
  GameObject& cam3 = s.create("Camera3");
  cam3.transform().set_position({0, 3, -6});
  cam3.transform().set_euler_angles({20, 0, 0});

  GameObject& canvas = s.create("Canvas");
  canvas.add_component<Canvas>();
  // Creates a text object under the canvas and returns its component, so the caller can set it or
  // keep a reference.
  auto label = [&](const std::string& name) -> Text& {
    GameObject& g = s.create(name, &canvas);
    g.add_component<UIRect>();
    return g.add_component<Text>();
  };
  Text& count = label("PlayerCount");
  Text& time = label("Time");
  // Matches the default count of 90, which is 1 minute and 30 seconds. Another time_count does not
  // change this starting text.
  time.text = "01 : 30";
  GameObject& tap = s.create("TapToStart", &canvas);
  GameObject& choose = s.create("ChooseACase", &canvas);
  choose.set_active(false);
  GameObject& hold = s.create("Hold", &canvas);
  hold.set_active(false);
  GameObject& red_line = s.create("RedLinePanel", &canvas);
  GameObject& overlay = s.create("RedPanel", &canvas);
  // The image and its animator both start disabled, so the red overlay is not drawn until game
  // code enables it.
  overlay.add_component<Image>().set_enabled(false);
  auto& pulse = overlay.add_component<Animator>();
  pulse.set_controller(bool_controller({}));
  pulse.set_enabled(false);

  GameObject& character = s.create("Character");
  auto& character_anim = character.add_component<Animator>();
  character_anim.set_controller(bool_controller({"Sit", "Dance", "Die"}));
  character_anim.set_enabled(false);
  GameObject& guard = s.create("Guard");
  auto& guard_anim = guard.add_component<Animator>();
  guard_anim.set_controller(bool_controller({"Shoot"}));

  GameObject& sounds = s.create("Sounds");
  auto& board = sounds.add_component<game::SugarSound>();
  // The clip name doubles as the object's name, so a test can find a sound under "Sounds" by its
  // clip.
  auto source = [&](const std::string& clip) {
    GameObject& g = s.create(clip, &sounds);
    auto& a = g.add_component<AudioSource>();
    a.clip = clip;
    return Ref<AudioSource>(&a);
  };
  board.Gun = source("gunshot");
  board.Break = source("break");
  board.Break2 = source("crack");
  board.Win = source("win");
  board.Lose = source("lose");
  board.Background = source("music");

  GameObject& manager_object = s.create("GameManager");
  auto& m = manager_object.add_component<game::CandyGameManager>();
  m.PlayerCountTmp = Ref<Text>(&count);
  m.TimeTmp = Ref<Text>(&time);
  m.timeCount = o.time_count;
  m.RedLinePanel = Ref<GameObject>(&red_line);
  m.RedManAnim = Ref<Animator>(&guard_anim);
  m.CharacterAnim = Ref<Animator>(&character_anim);
  m.Camera1 = Ref<GameObject>(&camera);
  // One object serves as both the camera and its position mark, so the two are at the same place
  // from the start.
  m.Camera2 = m.Cam2Pos = Ref<GameObject>(&cam2);
  m.Camera3 = m.Cam3Pos = Ref<GameObject>(&cam3);
  m.TapToStart = Ref<GameObject>(&tap);
  m.ChooseACase = Ref<GameObject>(&choose);
  m.Hold = Ref<GameObject>(&hold);

  for (int i = 0; i < 3; ++i) {
    GameObject& c = s.create("Case" + std::to_string(i));
    // Puts the three cases at x = -2, 0 and 2.
    c.transform().set_position({-2.0f + 2.0f * static_cast<float>(i), 0, 0});
    // The cases start with their colliders off, so they cannot be hit until game code turns them
    // on.
    c.add_component<BoxCollider>().set_enabled(false);
    auto& pick = c.add_component<game::SelectCup>();
    pick.Movepos = {0, 2, 0};
    pick.Rotation = 180;
    pick.Scale = 0.2f;
    m.Cases.emplace_back(&c);
  }
  for (int i = 0; i < o.tins; ++i) m.Cups.emplace_back(&tin(s, i, o, overlay, camera));
  // Needle and candy must not collide with each other. The markers are on a layer of their own, so
  // this does not stop the needle from touching them.
  s.system<PhysicsWorld>().set_layers_collide(kNeedleLayer, kCandyLayer, false);
}

// Drives the rig: the scene is "Sugar", and "Win" and "Lose" are empty.
class CandyFixture : public test_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    log::set_stderr(false);  // a needle on the candy logs every frame
  }
  void TearDown() override {
    // The scene is taken down before log output is switched back on, so messages from the teardown
    // stay off stderr too.
    SceneFixture::TearDown();
    log::set_stderr(true);
  }
  void load_rig(RigOptions o = {}) {
    // The options are captured by value because the builder is stored in the scene list and must
    // not depend on this call's argument.
    load({{"Sugar", [o](Scene& s) { build_rig(s, o); }},
          {"Win", [](Scene&) {}},
          {"Lose", [](Scene&) {}}});
    step();
  }
  // Usable only after load_rig, since the instance comes from the manager in the loaded scene.
  game::CandyGameManager& manager() { return *game::CandyGameManager::instance; }
  // The tin is counted from 0 and must be below the number built, because the lookups are
  // dereferenced unchecked.
  game::NeedleControll& needle(int tin = 0) {
    return *scene().find_any("Tin" + std::to_string(tin))->find_child("Needle/NeedleTip")
                ->get_component<game::NeedleControll>();
  }
  // The part before the first slash names the object to search for and the rest is a path below
  // it: "Tin0/Needle/NeedleTip" finds "Tin0", then its child "Needle/NeedleTip". A name without a
  // slash returns the object itself.
  GameObject& object(const std::string& path) {
    GameObject* top = scene().find_any(path.substr(0, path.find('/')));
    if (path.find('/') == std::string::npos) return *top;
    return *top->find_child(path.substr(path.find('/') + 1));
  }
  std::string active() const { return SceneManager::get().active_name(); }

  // Draws the tin as a finished case pick would, and shows its needle as its opening would.
  void open_tin() {
    // The draw has to come first, because the next line works on the cup it selects.
    manager().RandomCups();
    manager().SelectedCup->get_component<game::SelectCup>()->NeedleOpen();
    step();
  }

  // The first frame of a press reports both down and held, so code that watches either one sees
  // it.
  static InputSnapshot down() {
    InputSnapshot in;
    in.pointer_down = in.pointer_held = true;
    in.pointer = {5, 5};
    return in;
  }
  static InputSnapshot held() {
    InputSnapshot in;
    in.pointer_held = true;
    in.pointer = {5, 5};
    return in;
  }
  // On release held is false again, and the pointer is still at the place where it was pressed.
  static InputSnapshot up() {
    InputSnapshot in;
    in.pointer_up = true;
    in.pointer = {5, 5};
    return in;
  }
  // One press held for `frames` frames in all, then released.
  void press(int frames) {
    // The down frame counts as one of the frames: press(3) steps one down, two held and one
    // release, four steps in all. The count must be at least 1.
    step(1, down());
    step(frames - 1, held());
    step(1, up());
  }
};

}  // namespace candy_test
