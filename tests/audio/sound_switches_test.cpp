// The player's sound and music switches in the mixer: effects and music go silent on their own
// switch, a loop comes back when music is switched on again, and the switches saved in the
// player record reach the mixer by the next frame.
#include "app/audio/clips.h"
#include "app/audio/mixer.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/data_folder.h"
#include "game/shell/save_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace recess;

class SoundSwitches : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_folder_ = data_folder::path();
    folder_ = std::filesystem::temp_directory_path() / "recess_sound_switches";
    std::filesystem::remove_all(folder_);
    data_folder::set(folder_);
    SceneManager::get().set_build_list({{"Sound", [this](Scene& s) {
      music = &s.create("Music").add_component<AudioSource>();
      music->clip = "music";
      music->loop = true;
      effect = &s.create("Shot").add_component<AudioSource>();
      effect->clip = "gunshot";
    }}});
    SceneManager::get().load_now(0);
    mixer.start();
    // Let the mixer take in whatever record the start-up left, so that only what a test does
    // afterwards counts.
    sync();
  }
  void TearDown() override {
    SceneManager::get().unload();
    data_folder::set(saved_folder_);
    std::filesystem::remove_all(folder_);
  }
  void sync() { mixer.sync(SceneManager::get().active()); }

  audio::Mixer mixer;
  AudioSource* music = nullptr;
  AudioSource* effect = nullptr;
  std::filesystem::path folder_, saved_folder_;
};

TEST_F(SoundSwitches, EachSwitchSilencesItsOwnSourcesAndTheLoopComesBack) {
  music->play();
  mixer.set_switches(true, false);
  sync();
  EXPECT_EQ(mixer.voices(), 0) << "music off";
  effect->play();
  sync();
  EXPECT_EQ(mixer.voices(), 1) << "effects still sound";

  mixer.set_switches(false, true);
  sync();
  EXPECT_EQ(mixer.voices(), 1) << "the loop is back and the effect is cut";
  effect->play();
  sync();
  EXPECT_EQ(mixer.voices(), 1) << "a new effect stays silent";
}

TEST_F(SoundSwitches, TheSavedRecordReachesTheMixerByTheNextFrame) {
  music->play();
  sync();
  EXPECT_EQ(mixer.voices(), 1);
  game::PlayerData record;
  record.musicControlsToggle(false);  // saves, as the settings panel does
  sync();
  EXPECT_EQ(mixer.voices(), 0);
  record.musicControlsToggle(true);
  sync();
  EXPECT_EQ(mixer.voices(), 1);
}

}  // namespace
