// The race field: sand between two walls, the start and finish lines, the doll with its gaze
// volume, the cameras and the sound slots.
#include "engine/audio/audio_source.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/camera.h"
#include "game/red_light/camera_controll.h"
#include "game/red_light/fake_head_ui.h"
#include "game/red_light/follow_camera.h"
#include "scenes/figure.h"
#include "scenes/runner_parts.h"
#include "scenes/props.h"

namespace scenes::race {

using namespace recess;

namespace {

GameObject& solid(Scene& s, const std::string& name, Vec3 pos, Vec3 size, Color c) {
  GameObject& o = make_prop(s, name, Primitive::Cube, pos, size, c);
  o.add_component<BoxCollider>();
  return o;
}

GameObject& view(Scene& s, const std::string& name, Vec3 pos, Vec3 euler, float fov) {
  GameObject& o = s.create(name);
  o.transform().set_position(pos);
  o.transform().set_euler_angles(euler);
  Camera& c = o.add_component<Camera>();
  c.background = {0.62f, 0.8f, 0.95f, 1};
  c.field_of_view = fov;
  c.far_clip = 400;
  return o;
}

}  // namespace

void build_field(Scene& s) {
  const float length = kDollZ + 30;
  solid(s, "Ground", {0, -0.5f, length / 2 - 40}, {kHalfWidth * 2 + 8, 1, length + 10},
        {0.93f, 0.8f, 0.58f, 1});
  for (int side : {-1, 1}) {
    const float x = static_cast<float>(side) * (kHalfWidth + 0.5f);
    solid(s, side < 0 ? "WallLeft" : "WallRight", {x, 2.5f, length / 2 - 40}, {1, 5, length + 10},
          {0.95f, 0.6f, 0.66f, 1});
  }
  solid(s, "BackWall", {0, 5, kDollZ + 8}, {kHalfWidth * 2 + 2, 10, 1}, {0.55f, 0.78f, 0.92f, 1});
  make_prop(s, "StartLine", Primitive::Cube, {0, 0.01f, kStartLine}, {kHalfWidth * 2, 0.02f, 0.3f},
        {1, 1, 1, 1});
  make_prop(s, "FinishStripe", Primitive::Cube, {0, 0.01f, kFinishLine}, {kHalfWidth * 2, 0.02f, 0.4f},
        {0.85f, 0.1f, 0.15f, 1});

  GameObject& finish = s.create("FinishLine");
  finish.set_tag("FinishLine");
  finish.transform().set_position({0, 1, kFinishLine});
  auto& volume = finish.add_component<BoxCollider>();
  volume.is_trigger = true;
  volume.size = {kHalfWidth * 2, 2, 0.6f};

  // A tree behind the doll, as the field's landmark; on the side the finish camera looks away
  // from, so that it never stands between that camera and the finish.
  make_prop(s, "TreeTrunk", Primitive::Cylinder, {-7, 2, kDollZ + 3}, {0.8f, 2, 0.8f},
        {0.45f, 0.3f, 0.2f, 1});
  make_prop(s, "TreeTop", Primitive::Sphere, {-7, 5.5f, kDollZ + 3}, {4, 3.5f, 4},
        {0.35f, 0.6f, 0.3f, 1});
}

game::Doll& build_doll(Scene& s) {
  GameObject& turning = s.create("Doll");
  turning.transform().set_position({0, 0, kDollZ});
  game::Doll& doll = turning.add_component<game::Doll>();

  figure::Style look;
  look.shirt = {0.98f, 0.62f, 0.1f, 1};
  look.trousers = {0.98f, 0.85f, 0.2f, 1};
  look.height = 7;
  figure::build(s, "DollFigure", look, nullptr, &turning);

  // Caught means inside this box: in front of the doll's face, so it lies over the field while
  // the doll faces the runners and behind the doll while it looks away.
  GameObject& gaze = s.create("GazeVolume", &turning);
  gaze.set_tag("Destroyer");
  gaze.set_layer(kIgnoreRaycastLayer);
  gaze.transform().set_local_position({0, 1, 36});
  auto& box = gaze.add_component<BoxCollider>();
  box.is_trigger = true;
  box.size = {kHalfWidth * 2 + 2, 4, 72};

  // The head is its own object that turns as the doll does: hair at the back, eyes in front.
  GameObject& head = s.create("DollHead");
  head.transform().set_position({0, 6.88f, kDollZ});
  head.add_component<game::FakeHeadUI>().realHead = Ref<Transform>(&turning.transform());
  make_prop(s, "Face", Primitive::Sphere, {0, 0, 0}, {1.3f, 1.3f, 1.3f}, {0.98f, 0.82f, 0.68f, 1},
        &head);
  make_prop(s, "Hair", Primitive::Sphere, {0, 0.1f, -0.14f}, {1.36f, 1.3f, 1.22f},
        {0.12f, 0.08f, 0.06f, 1}, &head);
  for (int side : {-1, 1}) {
    const float x = static_cast<float>(side);
    make_prop(s, "Bun", Primitive::Sphere, {0.62f * x, 0.2f, -0.2f}, {0.5f, 0.5f, 0.5f},
          {0.12f, 0.08f, 0.06f, 1}, &head);
    make_prop(s, "Eye", Primitive::Sphere, {0.23f * x, 0.1f, 0.6f}, {0.18f, 0.18f, 0.1f},
          {0.05f, 0.05f, 0.05f, 1}, &head);
  }
  return doll;
}

game::SoundManager& build_sounds(Scene& s) {
  GameObject& root = s.create("Sounds");
  game::SoundManager& sounds = root.add_component<game::SoundManager>();
  auto slot = [&](const std::string& name, const std::string& clip, bool loop = false) {
    auto& a = s.create(name, &root).add_component<AudioSource>();
    a.clip = clip;
    a.loop = loop;
    return Ref<AudioSource>(&a);
  };
  sounds.StartMusic = slot("StartMusic", "music", true);
  sounds.StartMusic->play_on_awake = true;
  sounds.HeadCounting = slot("HeadCounting", "count");
  sounds.GunShot = slot("GunShot", "gunshot");
  sounds.Searching = slot("Searching", "crack");
  sounds.Losing = slot("Losing", "lose");
  sounds.Victory = slot("Victory", "win");
  sounds.Turning = slot("Turning", "whoosh");
  return sounds;
}

void build_cameras(Scene& s, GameObject& player) {
  GameObject& follow = view(s, "PlayerCamera", {0, 4, -9}, {18, 0, 0}, 60);
  auto& f = follow.add_component<game::FollowCamera>();
  f.target = Ref<Transform>(&player.transform());
  f.offset = {0, 4.2f, -6.5f};
  f.lookOffset = {0, 1, 8};
  GameObject& all = view(s, "LookingAllCamera", {0, 30, -22}, {42, 0, 0}, 60);
  GameObject& finish = view(s, "FinishGameCamera", {9, 9, kDollZ + 4}, {28, 205, 0}, 60);

  GameObject& rig = s.create("Cameras");
  auto& c = rig.add_component<game::CameraControll>();
  c.playerCamera = Ref<GameObject>(&follow);
  c.lookingAllCamera = Ref<GameObject>(&all);
  c.finishGameCamera = Ref<GameObject>(&finish);
  all.set_active(false);
  finish.set_active(false);
}

}  // namespace scenes::race
