// Device-dependent quality, the small display behaviours, and the dormant player record.
#include "engine/core/excerpt.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/services/data_folder.h"
#include "engine/services/device.h"
#include "engine/services/rendering_settings.h"
#include "engine/ui/ui.h"
#include "game/shell/ios_setter.h"
#include "game/shell/player_data.h"
#include "game/shell/ram_optimizer.h"
#include "game/shell/save_system.h"
#include "game/shell/ui_rotater.h"
#include "scenes/scenes.h"
#include "support/folder_test.h"
#include "support/scene_fixture.h"
#include "support/folder_test.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace recess;
namespace fs = std::filesystem;

// Tests components that act on the device or the display, then the saving of the player record.
// The first fixture loads small scenes, or the real splash scene, under a scripted device, steps a
// frame so the component starts, and reads the rendering level, image or rotation. The second
// points the data folder at a scratch one, calls the save code directly and reads the file back.
// Rendering level, environment and data folder belong to the whole process, so the tests put them
// back.
class DeviceQualityTest : public test_support::SceneFixture {};

TEST_F(DeviceQualityTest, QualityLevelFollowsSystemMemoryBands) {
  struct Band {
    int megabytes;
    int level;
  };
  // The rows sit on both sides of each change: 1024 and 1025, 3071 and 3072, 6143 and 6144. Zero
  // and negative sizes fall in the lowest band, and no size here gives level 3.
  const Band bands[] = {
      {-5, 0},   {0, 0},    {1024, 0}, {1025, 1}, {2048, 1}, {2049, 1},
      {3071, 1}, {3072, 2}, {4095, 2}, {4096, 2}, {6143, 2}, {6144, 4}, {32768, 4},
  };
  for (const Band& b : bands) {
    device::ScopedScriptedDevice fake(b.megabytes, 768);
    rendering::set_quality_level(5);  // whatever the level was, the start replaces it
    // Filled in by the scene builder during load. The scene owns the component, so the pointer is
    // good only while this pass's scene is loaded.
    game::RamOptimizer* r = nullptr;
    load({{"Quality", [&](Scene& s) { r = &s.create("Ram").add_component<game::RamOptimizer>(); }}});
    step();
    EXPECT_EQ(rendering::quality_level(), b.level) << b.megabytes << " MB";
    EXPECT_TRUE(rendering::expensive_changes_applied());
    EXPECT_EQ(r->deviceMem, b.megabytes);
    EXPECT_EQ(r->deviceVRam, 768);
    // Chosen once: later memory reports change nothing.
    fake->set_system_memory_mb(512);
    // 512 MB belongs to level 0, so a second reading would show in the rows that expect 1 or more.
    step(3);
    EXPECT_EQ(rendering::quality_level(), b.level) << b.megabytes << " MB";
  }
  // The level is process-wide and would otherwise carry over into later tests.
  rendering::reset();
}

// A platform whose renderer cannot carry the upper levels holds the memory's guess down to its
// ceiling; a guess under the ceiling stands.
TEST_F(DeviceQualityTest, TheGuessFromMemoryStopsAtThePlatformsCeiling) {
  // 32768 MB alone would give level 4 and is held to 2; 2048 MB gives 1, which is under the
  // ceiling and stays.
  for (const auto& [megabytes, level] : {std::pair{32768, 2}, std::pair{2048, 1}}) {
    device::ScopedScriptedDevice fake(megabytes, 768);
    // The reset has to come before the ceiling is set, since it lifts the ceiling back to 5.
    rendering::reset();
    rendering::set_guessed_level_ceiling(2);
    load({{"Quality", [&](Scene& s) { s.create("Ram").add_component<game::RamOptimizer>(); }}});
    step();
    EXPECT_EQ(rendering::quality_level(), level) << megabytes << " MB";
  }
  rendering::reset();
  EXPECT_EQ(rendering::guessed_level_ceiling(), 5) << "a reset lifts the ceiling";
}

// Every launch passes "Splash", so that is where the level is chosen; a level the player set
// by hand stays theirs.
TEST_F(DeviceQualityTest, SplashChoosesTheLevelUnlessTheQualitySettingIsSet) {
  struct Case {
    const char* setting;
    int megabytes;
    int level;
  };
  // The last row tells the two sources apart: 1024 MB would choose level 0, so a 3 can only be the
  // level set beforehand.
  for (const Case c : {Case{nullptr, 1024, 0}, Case{nullptr, 2048, 1}, Case{nullptr, 8192, 4},
                       Case{"3", 1024, 3}}) {
    if (c.setting) setenv("RECESS_RENDER_QUALITY", c.setting, 1);
    device::ScopedScriptedDevice fake(c.megabytes, 768);
    // The test puts the level in place itself: the setting's number, or 5 where there is none.
    // Since no row expects 5, a splash that chose nothing would fail.
    rendering::set_quality_level(c.setting ? std::atoi(c.setting) : 5);
    load(scenes::build_list(), 0);
    step();
    EXPECT_EQ(rendering::quality_level(), c.level) << c.megabytes << " MB";
    // Cleared within the loop, so the setting cannot reach a later case or test.
    unsetenv("RECESS_RENDER_QUALITY");
  }
  rendering::reset();
}

TEST_F(DeviceQualityTest, IosSetterAppliesTheAndroidArtworkEvenWhenBothAreSet) {
  game::IosSetter* setter = nullptr;
  Image* image = nullptr;
  load({{"Enter", [&](Scene& s) {
           GameObject& o = s.create("EnterImage");
           image = &o.add_component<Image>();
           image->sprite = "placeholder";
           // The setter is given no image. After the first frame it must hold the one on its own
           // object.
           setter = &o.add_component<game::IosSetter>();
           setter->iosText = "enter_ios";
           setter->androidText = "enter_android";
         }}});
  step();
  EXPECT_EQ(image->sprite, "enter_android");
  EXPECT_EQ(setter->enterImage.get(), image);
}

TEST_F(DeviceQualityTest, UIRotaterTurnsAboutTheWorldVerticalAt250DegreesPerSecondAtAnyFrameRate) {
  for (double rate : {30.0, 60.0, 120.0}) {
    // The frame rate, frame count and game clock start afresh for each rate, so that 0.4 s means
    // 12, 24 or 48 frames.
    fps = rate;
    restart_frames();
    Time::reset();
    GameObject* o = nullptr;
    load({{"Spin", [&](Scene& s) {
             o = &s.create("Loader");
             o->transform().set_euler_angles({30, 0, 0});  // tilted: the turn is still about world Y
             o->add_component<game::UIRotater>();
           }}});
    step(1);  // the first frame has no elapsed time
    run_seconds(0.4);  // 100 degrees
    // 250 degrees a second for 0.4 s is 100 degrees. The turn stands to the left of the tilt,
    // which makes it a turn about the world's axis; the other order would turn about the tilted
    // one.
    const Quat expected = angle_axis(100, kUp) * euler(30, 0, 0);
    EXPECT_LT(angle(o->transform().rotation(), expected), 0.05f) << fps << " fps";
  }
}

// Gives each test an empty data folder of its own and collects the log lines written meanwhile, so
// a test can check both the file and the warnings.
class PlayerRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Noted before the folder is changed, so that TearDown can restore it.
    saved_folder_ = data_folder::path();
    scratch_.emplace(logs_);
    folder_ = scratch_->dir;
    data_folder::set(folder_);
  }
  void TearDown() override {
    // The path is put back before the scratch folder is dropped, so the save code is not left
    // pointing at a folder that has gone.
    data_folder::set(saved_folder_);
    scratch_.reset();
  }
  fs::path file() const { return folder_ / "player.fun"; }

  fs::path folder_, saved_folder_;
  // Declared before scratch_, which is handed this vector: members are destroyed in reverse order,
  // so the log outlives its user.
  std::vector<std::string> logs_;
  std::optional<test_support::ScratchFolder> scratch_;
};

TEST_F(PlayerRecordTest, SavePathIsTheDataFolderFollowedBySlashPlayerFun) {
  EXPECT_EQ(game::SaveSystem::SavePath(), folder_.string() + "/player.fun");
}

// The record is now written into the file: a first load leaves the defaults there, not nothing.
TEST_F(PlayerRecordTest, LoadWithoutAFileLeavesOneWithTheDefaultsAndWarnsOnlyOnce) {
  game::SaveSystem::LoadPlayer();
  ASSERT_TRUE(fs::exists(file()));
  const auto saved = game::SaveSystem::ReadPlayer();
  ASSERT_TRUE(saved);
  // Comparing the encoded text covers all the encoded fields at once.
  EXPECT_EQ(game::SaveSystem::Encode(*saved), game::SaveSystem::Encode(game::PlayerData{}));
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_EQ(logs_[0], "Save file not found in" + recess::quoted_path((folder_ / "player.fun").string()));

  game::SaveSystem::LoadPlayer();
  EXPECT_EQ(logs_.size(), 1u) << "the second load finds the file";
  EXPECT_TRUE(fs::exists(file()));
}

TEST_F(PlayerRecordTest, LoadCreatesTheDataFolderOnAFirstLaunch) {
  // SetUp made the folder; without it, the load has to create the folder as well as the file.
  fs::remove_all(folder_);
  game::SaveSystem::LoadPlayer();
  EXPECT_TRUE(fs::exists(file()));
}

TEST_F(PlayerRecordTest, DeleteRemovesTheFileAndWithoutOneDoesNothing) {
  game::SaveSystem::DeleteData();
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_TRUE(logs_.empty());
  // Deleting a missing record must not leave a file of another name behind either.
  EXPECT_TRUE(fs::is_empty(folder_));

  game::SaveSystem::SaveData();
  ASSERT_TRUE(fs::exists(file()));
  game::SaveSystem::DeleteData();
  EXPECT_FALSE(fs::exists(file()));
}

// A switch flipped writes the record over the game's own file, or where there is none, and over
// nothing else: not over a file that was neither read as a record nor set aside (the set-aside
// names are used up), nor over a FIFO, a socket or a link to a device.
TEST_F(PlayerRecordTest, ASwitchFlippedWritesOverTheGamesOwnRecordAndNothingElse) {
  // Builds a maker that writes the given text. The inner lambda holds its own copy, because it is
  // called after this one has returned.
  auto text = [](std::string t) { return [t](const fs::path& p) { std::ofstream(p) << t; }; };
  game::PlayerData older;
  older.goldInfo = 3;
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
    bool replaced;
  } cases[] = {
      {"nothing", [](const fs::path&) {}, true},
      {"an older record", text(game::SaveSystem::Encode(older)), true},
      {"a bad file whose set-aside names are used up",
       [](const fs::path& p) {
         std::ofstream(p) << "not a record";
         // Fills a thousand names: .corrupt for 0, then .corrupt.1 to .corrupt.999. With none
         // left, the bad file cannot be moved aside and must stay in place.
         for (int i = 0; i < 1000; ++i)
           std::ofstream(p.string() + ".corrupt" + (i ? "." + std::to_string(i) : "")) << "an older bad one";
       },
       false},
      {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, false},
      {"a socket",
       [](const fs::path& p) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", p.c_str());
         // Binding creates the socket's entry in the folder, and that entry stays after the
         // descriptor is closed.
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
         ::close(fd);
       },
       false},
      {"a link to /dev/null", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is emptied for each case, or the used-up names of one would affect the next.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    c.make(file());
    // symlink_status looks at the link itself, so the last case is recorded as a link and not as
    // the device it leads to.
    const auto type = fs::symlink_status(file()).type();
    // Only a regular file is read, since opening a FIFO for reading would wait for a writer. The
    // text stays empty for the other kinds, which skips the content check below.
    const std::string before = fs::is_regular_file(fs::symlink_status(file())) ? test_support::read_file(file()) : "";
    // As the settings panel does: load the record, then flip a switch.
    game::PlayerData d = game::SaveSystem::LoadPlayer();
    // The load may log a warning of its own, for example when there is no file; only what the flip
    // logs is counted.
    logs_.clear();
    // A plain assignment, which saves nothing by itself. Finding 12 in the file shows that the
    // switch writes the whole record and not just its own field.
    d.goldInfo = 12;
    d.soundControlsToggle(false);
    if (c.replaced) {
      const auto saved = game::SaveSystem::ReadPlayer();
      ASSERT_TRUE(saved);
      EXPECT_EQ(saved->goldInfo, 12);
      EXPECT_FALSE(saved->soundValue);
      EXPECT_TRUE(logs_.empty());
    } else {
      // A rename over the FIFO, socket or link would leave a regular file here, so the type must
      // be unchanged.
      EXPECT_EQ(fs::symlink_status(file()).type(), type);
      if (!before.empty()) {
        EXPECT_EQ(test_support::read_file(file()), before);
      }
      ASSERT_EQ(logs_.size(), 1u);
      EXPECT_NE(logs_[0].find("left it as it is, the player record is not saved"), std::string::npos) << logs_[0];
    }
  }
}

TEST_F(PlayerRecordTest, MakingARecordSavesNothing) {
  // The setters save, but construction must not, or making a default record for comparison would
  // write one to disk.
  const game::PlayerData d;
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(PlayerRecordTest, EverySetterWritesItsOwnFieldAndSaves) {
  // One row per setter: the call, and a test of the field it should change. The lambdas capture
  // nothing, so they convert to plain function pointers.
  struct Setter {
    const char* name;
    void (*call)(game::PlayerData&);
    bool (*changed)(const game::PlayerData&);
  };
  const Setter setters[] = {
      {"musicControlsToggle", [](game::PlayerData& d) { d.musicControlsToggle(false); }, [](const game::PlayerData& d) { return !d.musicValue; }},
      {"soundControlsToggle", [](game::PlayerData& d) { d.soundControlsToggle(false); }, [](const game::PlayerData& d) { return !d.soundValue; }},
      {"PunchValueData", [](game::PlayerData& d) { d.PunchValueData(2.5f); }, [](const game::PlayerData& d) { return d.punchValuePref == 2.5f; }},
      {"GoldValueData", [](game::PlayerData& d) { d.GoldValueData(7); }, [](const game::PlayerData& d) { return d.goldValuePref == 7; }},
      {"SetGold", [](game::PlayerData& d) { d.SetGold(7); }, [](const game::PlayerData& d) { return d.goldInfo == 7; }},
      {"SetLevel", [](game::PlayerData& d) { d.SetLevel(7); }, [](const game::PlayerData& d) { return d.levelInfo == 7; }},
      {"SetBoxLevelUpInfo", [](game::PlayerData& d) { d.SetBoxLevelUpInfo(7); }, [](const game::PlayerData& d) { return d.boxLevelUpInfo == 7; }},
      {"SetGoldLevelUpInfo", [](game::PlayerData& d) { d.SetGoldLevelUpInfo(7); }, [](const game::PlayerData& d) { return d.goldLevelUpInfo == 7; }},
      {"SetBoxLevelInfo", [](game::PlayerData& d) { d.SetBoxLevelInfo(7); }, [](const game::PlayerData& d) { return d.boxLevelInfo == 7; }},
      {"SetGoldLevelInfo", [](game::PlayerData& d) { d.SetGoldLevelInfo(7); }, [](const game::PlayerData& d) { return d.goldLevelInfo == 7; }},
      {"SetLastEpisode", [](game::PlayerData& d) { d.SetLastEpisode(7); }, [](const game::PlayerData& d) { return d.lastEpisode == 7; }},
      {"SetLastEpisodePref", [](game::PlayerData& d) { d.SetLastEpisodePref(7); }, [](const game::PlayerData& d) { return d.lastEpisodePref == 7; }},
      {"SetSkyBox", [](game::PlayerData& d) { d.SetSkyBox(7); }, [](const game::PlayerData& d) { return d.skyboxInfo == 7; }},
      {"SetVibrate", [](game::PlayerData& d) { d.SetVibrate(false); }, [](const game::PlayerData& d) { return !d.vibrate; }},
  };
  const game::PlayerData fresh;
  for (const Setter& s : setters) {
    // Removed first, so a file saved by the previous setter cannot pass for this one's save.
    fs::remove(file());
    game::PlayerData d;
    s.call(d);
    EXPECT_TRUE(s.changed(d)) << s.name;
    // Guards the table: if a new record already held the value, the check above would pass without
    // the setter doing anything.
    EXPECT_FALSE(s.changed(fresh)) << s.name;
    // Exactly one field differs from a new record.
    int differing = (d.soundValue != fresh.soundValue) + (d.musicValue != fresh.musicValue) +
                    (d.punchValuePref != fresh.punchValuePref) + (d.goldValuePref != fresh.goldValuePref) +
                    (d.goldInfo != fresh.goldInfo) + (d.levelInfo != fresh.levelInfo) +
                    (d.boxLevelInfo != fresh.boxLevelInfo) + (d.goldLevelInfo != fresh.goldLevelInfo) +
                    (d.goldLevelUpInfo != fresh.goldLevelUpInfo) + (d.boxLevelUpInfo != fresh.boxLevelUpInfo) +
                    (d.lastEpisode != fresh.lastEpisode) + (d.lastEpisodePref != fresh.lastEpisodePref) +
                    (d.skyboxInfo != fresh.skyboxInfo) + (d.vibrate != fresh.vibrate);
    // Each unequal field adds 1, so a SetGold that also wrote goldValuePref would give 2. A field
    // added to the record needs its own term in the sum, or a stray write to it goes unseen.
    EXPECT_EQ(differing, 1) << s.name;
    const auto saved = game::SaveSystem::ReadPlayer();
    ASSERT_TRUE(saved) << s.name << " saves";
    EXPECT_TRUE(s.changed(*saved)) << s.name << " saves the changed field";
  }
}

}  // namespace
