// The synthesized clips and the mixer's following of audio sources (play, restart, stop,
// volume, the enable flag, inactive objects). The mixer needs no audio device: the test reads
// its voices.
#include "app/audio/clips.h"
#include "app/audio/mixer.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using namespace recess;

TEST(Clips, EachGameClipIsAudibleBoundedAndAsLongAsTheEngineSays) {
  for (const std::string& name : audio::clip_names()) {
    const auto s = audio::synthesize_clip(name, 8000);
    EXPECT_EQ(s.size(), static_cast<std::size_t>(AudioSource::clip_length(name) * 8000)) << name;
    float peak = 0;
    for (float v : s) {
      ASSERT_TRUE(std::isfinite(v)) << name;
      peak = std::max(peak, std::abs(v));
    }
    EXPECT_GT(peak, 0.05f) << name;
    EXPECT_LE(peak, 1.0f) << name;
  }
  // Distinct events sound distinct: the first 0.1 s differ (the slap is not the gunshot, the
  // rival's grunts are not the lose jingle nor each other).
  const std::pair<const char*, const char*> pairs[] = {
      {"gunshot", "click"}, {"slap", "gunshot"}, {"grunt", "lose"}, {"grunt_angry", "break"},
      {"grunt", "grunt_angry"}, {"search", "crack"}, {"clack", "click"}, {"card", "whoosh"},
      {"music_menu", "music_duel"}, {"music_candy", "music_marbles"}};
  for (const auto& [x, y] : pairs) {
    const auto a = audio::synthesize_clip(x, 8000), b = audio::synthesize_clip(y, 8000);
    double diff = 0;
    for (int i = 0; i < 800; ++i) diff += std::abs(a[static_cast<std::size_t>(i)] - b[static_cast<std::size_t>(i)]);
    EXPECT_GT(diff, 10) << x << " against " << y;
  }
}

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::get().set_build_list({{"Sound", [this](Scene& s) {
      GameObject& o = s.create("Speaker");
      source = &o.add_component<AudioSource>();
      source->clip = "music";
      source->loop = true;
      object = &o;
    }}});
    SceneManager::get().load_now(0);
    mixer.start();
  }
  void TearDown() override {
    SceneManager::get().unload();
  }
  void sync() { mixer.sync(SceneManager::get().active()); }

  audio::Mixer mixer;
  AudioSource* source = nullptr;
  GameObject* object = nullptr;
};

TEST_F(MixerTest, PlayStopRestartAndDisableDriveTheVoice) {
  sync();
  EXPECT_EQ(mixer.voices(), 0);
  source->play();
  sync();
  EXPECT_EQ(mixer.voices(), 1);
  source->play();  // a restart replaces the voice, never doubles it
  sync();
  EXPECT_EQ(mixer.voices(), 1);
  source->stop();
  sync();
  EXPECT_EQ(mixer.voices(), 0);

  source->play();
  sync();
  source->set_enabled(false);
  sync();
  EXPECT_EQ(mixer.voices(), 0);
  source->play();  // a disabled source is deaf to play
  sync();
  EXPECT_EQ(mixer.voices(), 0);

  source->set_enabled(true);
  source->play();
  sync();
  EXPECT_EQ(mixer.voices(), 1);
  object->set_active(false);
  sync();
  EXPECT_EQ(mixer.voices(), 0);
}

}  // namespace
