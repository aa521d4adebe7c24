// The player record made persistent, and the switches it carries: the file round-trips every
// field, bad files are set aside with the defaults in their place, and the settings panel's
// toggles save the record and reach the device's vibration.
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/services/data_folder.h"
#include "engine/services/device.h"
#include "game/shell/save_system.h"
#include "game/shell/settings_panel.h"
#include "support/scene_fixture.h"
#include "support/folder_test.h"

#include <filesystem>
#include <fstream>

namespace {

using namespace recess;
namespace fs = std::filesystem;

// These tests check the player record at two levels: as a file written and read by SaveSystem, and
// through a settings panel in a small scene. The fixture points the global data folder at a
// scratch folder for the length of a test and gathers log lines in `logs_`, so a test can demand
// silence or exactly one line. Tests then either save a record or write raw text to the file, load
// it, and compare the result. Whole records are compared by their encoded form. The panel test
// saves first and loads the scene afterwards, since the panel takes its state from the file.
class SavedRecord : public test_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    saved_folder_ = data_folder::path();
    scratch_.emplace(logs_);
    folder_ = scratch_->dir;
    data_folder::set(folder_);
  }
  // The earlier data folder is put back before the scratch folder is released, so the global path
  // never names a folder whose owner is gone.
  void TearDown() override {
    SceneFixture::TearDown();
    data_folder::set(saved_folder_);
    scratch_.reset();
  }
  fs::path file() const { return folder_ / "player.fun"; }

  fs::path folder_, saved_folder_;
  // Declared before `scratch_`, which is handed this vector and writes to it, so that it is
  // destroyed after it.
  std::vector<std::string> logs_;
  std::optional<test_support::ScratchFolder> scratch_;
};

TEST_F(SavedRecord, EveryFieldSurvivesASaveAndALoad) {
  // The integer fields all get different values, so two fields swapped in the file would show.
  // 2.75 is exact in binary, so the float can come back unchanged.
  game::PlayerData d;
  d.soundValue = false;
  d.musicValue = false;
  d.punchValuePref = 2.75f;
  d.goldValuePref = -4;
  d.goldInfo = 2147483647;
  // The lowest 32-bit value is written as a subtraction because 2147483648 alone doesn't fit an
  // int.
  d.levelInfo = -2147483647 - 1;
  d.boxLevelInfo = 9;
  d.goldLevelInfo = 8;
  d.goldLevelUpInfo = 7;
  d.boxLevelUpInfo = 6;
  d.lastEpisode = 5;
  d.lastEpisodePref = 4;
  d.skyboxInfo = 3;
  d.vibrate = false;
  game::SaveSystem::SaveData(d);
  const game::PlayerData back = game::SaveSystem::LoadPlayer();
  EXPECT_EQ(game::SaveSystem::Encode(back), game::SaveSystem::Encode(d));
  EXPECT_TRUE(logs_.empty());
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
        << "a temporary file was left beside the record: " << entry.path();
}

TEST_F(SavedRecord, AnOlderFileWithoutSomeFieldsKeepsTheirDefaults) {
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the load.
  std::ofstream(file()) << R"({"format":"recess-player","version":1,"musicValue":false})";
  const game::PlayerData back = game::SaveSystem::LoadPlayer();
  EXPECT_FALSE(back.musicValue);
  EXPECT_TRUE(back.soundValue);
  EXPECT_EQ(back.skyboxInfo, 5);
  EXPECT_TRUE(logs_.empty());
}

TEST_F(SavedRecord, AnUnreadableFileIsSetAsideWithOneLineAndTheDefaultsTakeItsPlace) {
  // The two large numbers must be refused, not narrowed: cut to 32 bits, 4294967296 would become 0
  // and 18446744073709551615 would become -1, both plausible amounts.
  const char* bad[] = {
      "",                                                           // cut off before anything
      R"({"format":"recess-player","soundValue":fa)",               // cut off inside
      R"({"format":"recess-prefs","values":{}})",                   // another file's format
      R"({"format":"recess-player","soundValue":"no"})",            // wrong type
      R"({"format":"recess-player","goldInfo":4294967296})",        // past 32 bits
      R"({"format":"recess-player","goldInfo":18446744073709551615})",
      R"([1,2,3])",
  };
  for (const char* text : bad) {
    // Clears what the previous case left; otherwise its log line would spoil the count and its
    // set-aside file would satisfy the existence check.
    logs_.clear();
    fs::remove(folder_ / "player.fun.corrupt");
    std::ofstream(file()) << text;
    const game::PlayerData back = game::SaveSystem::LoadPlayer();
    EXPECT_EQ(game::SaveSystem::Encode(back), game::SaveSystem::Encode(game::PlayerData{})) << text;
    ASSERT_EQ(logs_.size(), 1u) << text;
    EXPECT_NE(logs_[0].find("player.fun.corrupt"), std::string::npos) << logs_[0];
    EXPECT_TRUE(fs::exists(folder_ / "player.fun.corrupt")) << text;
    // The bad file must be moved, not copied, so that the next load doesn't meet it again.
    EXPECT_FALSE(fs::exists(file())) << text;
  }
}

TEST_F(SavedRecord, VibrationSwitchedOffIsNotEvenRecorded) {
  device::ScopedScriptedDevice fake;
  fake->vibrate(30);
  fake->set_vibration_enabled(false);
  fake->vibrate(30);
  // Of the two calls so far only the first counts; the one made while switched off adds nothing,
  // now or after switching on again.
  EXPECT_EQ(fake->vibration_count(), 1u);
  fake->set_vibration_enabled(true);
  fake->vibrate(30);
  EXPECT_EQ(fake->vibration_count(), 2u);
}

TEST_F(SavedRecord, ThePanelStartsFromTheSavedRecordAndEachToggleSavesAndApplies) {
  // The scripted device has to be in place before the scene starts, because the panel applies the
  // saved switch to it at start.
  device::ScopedScriptedDevice fake;
  game::PlayerData saved;
  saved.vibrate = false;
  game::SaveSystem::SaveData(saved);

  game::SettingsPanel* p = nullptr;
  GameObject* panel = nullptr;
  Text *sound = nullptr, *vibration = nullptr;
  load({{"Splash", [&](Scene& s) {
           GameObject& root = s.create("SettingsCanvas");
           // The component sits on the parent of the object it shows and hides, so closing the
           // panel doesn't deactivate the component itself.
           p = &root.add_component<game::SettingsPanel>();
           panel = &s.create("SettingsPanel", &root);
           sound = &s.create("SoundLabel", panel).add_component<Text>();
           vibration = &s.create("VibrationLabel", panel).add_component<Text>();
           p->panel = Ref<GameObject>(panel);
           p->soundLabel = Ref<Text>(sound);
           p->vibrationLabel = Ref<Text>(vibration);
         }}});
  // The references are set during the load, so the first step is where the panel can read the
  // record, hide itself and fill in its labels.
  step();
  EXPECT_FALSE(panel->active_self()) << "closed until opened";
  EXPECT_FALSE(fake->vibration_enabled()) << "the saved switch reaches the device at start";
  EXPECT_EQ(vibration->text, "Vibration: off");

  p->Open();
  EXPECT_TRUE(panel->active_self());
  // The saved record had vibration off and sound at its default, on, so one toggle each turns them
  // to on and off.
  p->ToggleVibration();
  p->ToggleSound();
  EXPECT_TRUE(fake->vibration_enabled());
  EXPECT_EQ(vibration->text, "Vibration: on");
  EXPECT_EQ(sound->text, "Sound: off");
  // Reads the file back rather than asking the panel, which proves that the toggles saved. Music
  // was never toggled and must still be on.
  const auto on_disk = game::SaveSystem::ReadPlayer();
  ASSERT_TRUE(on_disk);
  EXPECT_TRUE(on_disk->vibrate);
  EXPECT_FALSE(on_disk->soundValue);
  EXPECT_TRUE(on_disk->musicValue);
  p->Close();
  EXPECT_FALSE(panel->active_self());
}

}  // namespace
