// The race field: sand between two walls, the start and finish lines, the doll with its gaze
// volume, the cameras and the sound slots.
#include "engine/audio/audio_source.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/camera.h"
#include "game/red_light/camera_controll.h"
#include "game/red_light/fake_head_ui.h"
#include "scenes/common/figure.h"
#include "scenes/red_light/parts.h"
#include "scenes/common/props.h"
#include "scenes/red_light/view.h"
#include "scenes/common/sound_slot.h"
#include "scenes/common/ui_kit.h"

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
  c.background = {0.7f, 0.86f, 0.97f, 1};
  c.background_top = sky_top(c.background);
  c.field_of_view = fov;
  c.far_clip = 400;
  return o;
}

}  // namespace

void build_field(Scene& s) {
  // The sand and the walls run from well behind the start to the back wall, so that no view
  // (the finish view looks back across the line) finds the field's end.
  const float back = kDollZ + 8.5f;
  const float length = back + 45 - 10;
  const float mid_z = (back - 45) / 2;
  paint(solid(s, "Ground", {0, -0.5f, mid_z}, {kHalfWidth * 2 + 8, 1, length + 10}, {0.93f, 0.8f, 0.58f, 1}),
        Pattern::Grain, {0.84f, 0.68f, 0.45f, 1}, 0.6f);
  // The park the field lies in runs on to the horizon all round, so no view finds its edge.
  paint(make_scenery(s, "Park", Primitive::Plane, {0, -0.03f, mid_z}, {60, 1, 60}, {0.5f, 0.74f, 0.38f, 1}),
        Pattern::Grain, {0.42f, 0.64f, 0.3f, 1}, 1.2f);
  for (int side : {-1, 1}) {
    const float x = static_cast<float>(side) * (kHalfWidth + 0.5f);
    paint(solid(s, side < 0 ? "WallLeft" : "WallRight", {x, 2.5f, mid_z}, {1, 5, length + 10},
                {0.95f, 0.6f, 0.66f, 1}),
          Pattern::Tiles, {0.85f, 0.5f, 0.56f, 1}, 2.5f);
    make_scenery(s, "WallCap", Primitive::Cube, {x, 5.08f, mid_z}, {1.3f, 0.16f, length + 10},
                 {0.99f, 0.86f, 0.8f, 1});
    make_scenery(s, "WallStripe", Primitive::Cube, {x - 0.52f * static_cast<float>(side), 1.2f, mid_z},
                 {0.04f, 0.35f, length + 10}, {1, 0.85f, 0.35f, 1});
    // Pillars along the inner face give the long walls depth.
    for (float z = -30; z < kDollZ + 6; z += 10) {
      make_scenery(s, "Pillar", Primitive::Cube, {x - 0.6f * static_cast<float>(side), 2.5f, z},
                   {0.35f, 5, 0.7f}, {0.9f, 0.5f, 0.58f, 1});
    }
    // Trees beyond the walls, their crowns over the top, spaced wide: near the start they fill
    // much of the view and every one costs its pixels.
    for (int i = 0; i < 4; ++i) {
      const float z = -6 + 20 * static_cast<float>(i) + 5 * static_cast<float>(side);
      props::tree(s, "ParkTree", {{x + static_cast<float>(side) * (5 + static_cast<float>(i % 2)), 0, z}, 0,
                                  1.5f + 0.2f * static_cast<float>(i % 2), false},
                  i + side);
    }
  }
  // The far end is a low garden wall with the park going on behind it: rows of trees further
  // and further off, and green hills on the horizon, so that the doll stands in front of real
  // depth rather than a painted board.
  solid(s, "BackWall", {0, 1, kDollZ + 8}, {kHalfWidth * 2 + 2, 2, 1}, {0.95f, 0.6f, 0.66f, 1});
  make_scenery(s, "BackWallCap", Primitive::Cube, {0, 2.08f, kDollZ + 8}, {kHalfWidth * 2 + 2.4f, 0.16f, 1.3f},
               {0.99f, 0.86f, 0.8f, 1});
  for (int row = 0; row < 3; ++row) {
    const float z = kDollZ + 14 + 12 * static_cast<float>(row);
    const int count = 4 + 2 * row;
    for (int i = 0; i < count; ++i) {
      const float x = (static_cast<float>(i) - (static_cast<float>(count) - 1) / 2) * (13 + 3 * static_cast<float>(row)) +
                      (row % 2 ? 4.0f : 0.0f);
      props::tree(s, "ParkTree", {{x, 0, z + 2 * static_cast<float>((i + row) % 3)}, 0, 1.8f + 0.3f * static_cast<float>(row), false},
                  i + row);
    }
  }
  const Color hills[] = {{0.45f, 0.72f, 0.4f, 1}, {0.38f, 0.64f, 0.38f, 1}, {0.52f, 0.76f, 0.42f, 1}};
  for (int i = 0; i < 5; ++i)
    make_scenery(s, "Hill", Primitive::Sphere, {-100 + 50 * static_cast<float>(i), -6, kDollZ + 150 + 20 * static_cast<float>(i % 2)},
                 {90, 30 + 8 * static_cast<float>(i % 3), 50}, hills[i % 3]);
  // Clouds in the sky above the far end.
  for (int i = 0; i < 4; ++i)
    props::cloud(s, "Cloud", {{-30 + 20 * static_cast<float>(i), 24 + 4 * static_cast<float>(i % 2), kDollZ + 60},
                              0, 5, false});

  make_prop(s, "StartLine", Primitive::Cube, {0, 0.01f, kStartLine}, {kHalfWidth * 2, 0.02f, 0.3f},
        {1, 1, 1, 1});
  make_prop(s, "FinishStripe", Primitive::Cube, {0, 0.01f, kFinishLine}, {kHalfWidth * 2, 0.02f, 0.4f},
        {0.85f, 0.1f, 0.15f, 1});
  // Party flags strung wall to wall over the finish.
  props::bunting(s, "Bunting", {-kHalfWidth, 5, kFinishLine}, {kHalfWidth, 5, kFinishLine});

  GameObject& finish = s.create("FinishLine");
  finish.set_tag("FinishLine");
  finish.transform().set_position({0, 1, kFinishLine});
  auto& volume = finish.add_component<BoxCollider>();
  volume.is_trigger = true;
  volume.size = {kHalfWidth * 2, 2, 0.6f};

  // A tree behind the doll, as the field's landmark; on the side the finish camera looks away
  // from, so that it never stands between that camera and the finish.
  props::tree(s, "Tree", {{-7, 0, kDollZ + 3}, 0, 1.6f});
}

game::Doll& build_doll(Scene& s) {
  GameObject& turning = s.create("Doll");
  turning.transform().set_position({0, 0, kDollZ});
  game::Doll& doll = turning.add_component<game::Doll>();

  // A girl several times a runner's height.
  figure::Figure girl = figure::build(s, "DollFigure", figure::doll_style(kDollHeight), nullptr, &turning);
  // Her arms hang a little out from the dress.
  girl.root->find_child("Hips/ArmL")->transform().set_local_euler_angles({0, 0, -12});
  girl.root->find_child("Hips/ArmR")->transform().set_local_euler_angles({0, 0, 12});

  // Caught means inside this box: in front of the doll's face, so it lies over the field while
  // the doll faces the runners and behind the doll while it looks away.
  GameObject& gaze = s.create("GazeVolume", &turning);
  gaze.set_tag("Destroyer");
  gaze.set_layer(kIgnoreRaycastLayer);
  gaze.transform().set_local_position({0, 1, 36});
  auto& box = gaze.add_component<BoxCollider>();
  box.is_trigger = true;
  box.size = {kHalfWidth * 2 + 2, 4, 72};

  // The head is its own object that turns as the doll does, at her head's height.
  GameObject& head = s.create("DollHead");
  const float head_y = (figure::kHipHeight + 0.86f) * kDollHeight / figure::kBuildHeight;
  head.transform().set_position({0, head_y, kDollZ});
  head.add_component<game::FakeHeadUI>().realHead = Ref<Transform>(&turning.transform());
  return doll;
}

game::SoundManager& build_sounds(Scene& s) {
  GameObject& root = s.create("Sounds");
  game::SoundManager& sounds = root.add_component<game::SoundManager>();
  auto slot = [&](const std::string& name, const std::string& clip, bool loop = false) {
    Ref<AudioSource> a = sound_slot(s, root, name, clip);
    a->loop = loop;
    return a;
  };
  sounds.StartMusic = music_slot(s, root, "StartMusic", "music_race");
  sounds.HeadCounting = slot("HeadCounting", "count");
  sounds.GunShot = slot("GunShot", "gunshot");
  sounds.Searching = slot("Searching", "search");
  sounds.Losing = slot("Losing", "lose");
  sounds.Victory = slot("Victory", "win");
  sounds.Turning = slot("Turning", "whoosh");
  return sounds;
}

void build_cameras(Scene& s, GameObject& player) {
  GameObject& follow = view(s, "PlayerCamera", {0, 4, -9}, {18, 0, 0}, 60);
  GameObject& all = view(s, "LookingAllCamera", {0, 30, -22}, {42, 0, 0}, 60);
  GameObject& finish = view(s, "FinishGameCamera", {9, 9, kDollZ + 4}, {28, 205, 0}, 60);
  build_race_view(s, follow, finish, player);

  GameObject& rig = s.create("Cameras");
  auto& c = rig.add_component<game::CameraControll>();
  c.playerCamera = Ref<GameObject>(&follow);
  c.lookingAllCamera = Ref<GameObject>(&all);
  c.finishGameCamera = Ref<GameObject>(&finish);
  all.set_active(false);
  finish.set_active(false);
}

}  // namespace scenes::race
