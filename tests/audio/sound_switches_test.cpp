// The player's sound and music switches reach the mixer through the engine: effects and music
// go silent on their own switch at the next frame, a loop comes back when music is switched on
// again, and the settings panel's toggles set them at once. No data folder is needed.
#include "app/audio/mixer.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_switches.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "game/shell/settings_panel.h"

#include <gtest/gtest.h>

namespace {

using namespace recess;

class SoundSwitches : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::get().set_build_list({{"Sound", [this](Scene& s) {
      music = &s.create("Music").add_component<AudioSource>();
      music->clip = "music_menu";
      music->loop = true;
      effect = &s.create("Shot").add_component<AudioSource>();
      effect->clip = "gunshot";
    }}});
    SceneManager::get().load_now(0);
    mixer.start();
  }
  void TearDown() override {
    SceneManager::get().unload();
    audio_switches::set({});
  }
  void sync() { mixer.sync(SceneManager::get().active()); }

  audio::Mixer mixer;
  AudioSource* music = nullptr;
  AudioSource* effect = nullptr;
};

TEST_F(SoundSwitches, EachSwitchSilencesItsOwnSourcesAndTheLoopComesBack) {
  music->play();
  audio_switches::set({true, false});
  sync();
  EXPECT_EQ(mixer.voices(), 0) << "music off";
  effect->play();
  sync();
  EXPECT_EQ(mixer.voices(), 1) << "effects still sound";

  audio_switches::set({false, true});
  sync();
  EXPECT_EQ(mixer.voices(), 1) << "the loop is back and the effect is cut";
  effect->play();
  sync();
  EXPECT_EQ(mixer.voices(), 1) << "a new effect stays silent";
}

TEST_F(SoundSwitches, TheRecordAppliedByTheGameReachesTheMixerByTheNextFrame) {
  music->play();
  sync();
  EXPECT_EQ(mixer.voices(), 1);
  game::PlayerData record;
  record.musicValue = false;
  game::ApplyPlayerSettings(record);
  sync();
  EXPECT_EQ(mixer.voices(), 0);
  record.musicValue = true;
  game::ApplyPlayerSettings(record);
  sync();
  EXPECT_EQ(mixer.voices(), 1);
}

}  // namespace
