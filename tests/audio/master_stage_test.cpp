// The mixer's master stage: the limiter holds any sum under its ceiling and leaves quiet sound
// alone; copies of one clip started in one frame do not stack up; the music ducks under a shot
// and comes back; music made on its own thread starts once ready; effects vary between plays;
// music loops without a seam; a jingle started in a scene's last frame plays on over the next
// scene while that scene's music does not.
#include "app/audio/clips.h"
#include "app/audio/limiter.h"
#include "app/audio/mix_stats.h"
#include "app/audio/mixer.h"
#include "app/audio/music.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using namespace recess;

std::vector<float> mixed(audio::Mixer& mixer, float seconds) {
  std::vector<float> out(static_cast<std::size_t>(seconds * audio::kSampleRate));
  for (std::size_t at = 0; at < out.size(); at += 480)
    mixer.mix(out.data() + at, static_cast<int>(std::min<std::size_t>(480, out.size() - at)));
  return out;
}

float peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

TEST(Limiter, HoldsLoudSoundUnderTheCeilingAndPassesQuietSoundUnchanged) {
  audio::Limiter limiter(audio::kSampleRate, 0.88f);
  std::vector<float> loud(48000), quiet(48000);
  for (std::size_t i = 0; i < loud.size(); ++i) {
    const float t = static_cast<float>(i) / 48000.0f;
    // A burst at four times full scale in the middle of a quiet tone.
    quiet[i] = 0.3f * std::sin(6.2831853f * 440 * t);
    loud[i] = quiet[i] + (i > 20000 && i < 20100 ? 4.0f : 0.0f);
  }
  audio::Limiter clean(audio::kSampleRate, 0.88f);
  std::vector<float> passed = quiet;
  clean.process(passed.data(), static_cast<int>(passed.size()));
  const std::size_t lag = 144;  // 3 ms of look-ahead
  for (std::size_t i = lag; i < passed.size(); ++i) ASSERT_FLOAT_EQ(passed[i], quiet[i - lag]);

  limiter.process(loud.data(), static_cast<int>(loud.size()));
  EXPECT_LE(peak(loud), 0.88f);
  EXPECT_GT(peak(loud), 0.8f) << "the burst is held at the ceiling, not squashed far below it";
}

class MasterStage : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::get().set_build_list({
        {"Yard", [this](Scene& s) {
           for (int i = 0; i < 6; ++i) {
             AudioSource& shot = s.create("Runner" + std::to_string(i)).add_component<AudioSource>();
             shot.clip = "gunshot";
             shots.push_back(&shot);
           }
           jingle = &s.create("Win").add_component<AudioSource>();
           jingle->clip = "win";
           music = &s.create("Music").add_component<AudioSource>();
           music->clip = "music_marbles";
           music->loop = true;
           music->play_on_awake = true;
         }},
        {"Result", [](Scene& s) { s.create("Nothing"); }},
    });
    SceneManager::get().load_now(0);
    mixer.start();
  }
  void TearDown() override { SceneManager::get().unload(); }
  void sync() { mixer.sync(SceneManager::get().active()); }

  audio::Mixer mixer;
  std::vector<AudioSource*> shots;
  AudioSource* jingle = nullptr;
  AudioSource* music = nullptr;
};

TEST_F(MasterStage, AVolleyInOneFrameIsAFewVoicesUnderTheCeiling) {
  for (AudioSource* s : shots) s->play();
  sync();
  EXPECT_LE(mixer.voices(), 4) << "six shots and the music: at most three shot voices";
  const auto out = mixed(mixer, 1.0f);
  const auto stats = audio::measure_mix(out.data(), out.size(), audio::kSampleRate);
  EXPECT_LE(stats.peak, audio::Mixer::kCeiling);
  EXPECT_GT(stats.peak, 0.3f) << "the volley is heard";
  EXPECT_EQ(stats.full_scale, 0u);
}

TEST_F(MasterStage, AJingleStartedAsTheSceneEndsPlaysOverTheNextSceneButItsMusicStops) {
  sync();
  mixed(mixer, 0.5f);
  jingle->play();
  SceneManager::get().load_now(1);  // in the same frame, before the mixer saw the play
  sync();
  EXPECT_EQ(mixer.voices(), 1) << "the jingle plays on, the music fades";
  const auto out = mixed(mixer, 1.0f);
  const auto late = audio::measure_mix(out.data() + 24000, 24000, audio::kSampleRate);
  EXPECT_GT(late.rms, 0.01) << "the jingle's last note is heard half a second into the next scene";
}

TEST_F(MasterStage, TheMusicDucksUnderAShotAndComesBack) {
  // Two mixers hear the same music; one also hears a shot at 0.5 s (0.6 s long).
  audio::Mixer plain;
  plain.start();
  sync();
  plain.sync(SceneManager::get().active());
  auto with_shot = mixed(mixer, 0.5f);
  auto without = mixed(plain, 0.5f);
  shots[0]->play();
  sync();
  const auto rest = mixed(mixer, 2.5f);
  const auto rest_plain = mixed(plain, 2.5f);
  with_shot.insert(with_shot.end(), rest.begin(), rest.end());
  without.insert(without.end(), rest_plain.begin(), rest_plain.end());
  auto rms = [](const std::vector<float>& s, float from, float to) {
    return audio::measure_mix(s.data() + static_cast<std::size_t>(from * 48000),
                              static_cast<std::size_t>((to - from) * 48000), 48000).rms;
  };
  // Just after the shot has ended the music is still well down, and a second later it is back.
  EXPECT_LT(rms(with_shot, 1.12f, 1.3f), 0.7 * rms(without, 1.12f, 1.3f));
  EXPECT_NEAR(rms(with_shot, 2.6f, 3.0f), rms(without, 2.6f, 3.0f), 0.1 * rms(without, 2.6f, 3.0f));
}

TEST_F(MasterStage, MusicMadeOnItsOwnThreadStartsTheFrameItIsReady) {
  audio::Mixer window;
  window.start(/*background_music=*/true);
  // Frames of about 10 ms until the piece is made (a few tenths of a second at most).
  int frames = 0;
  for (; frames < 1000 && window.voices() == 0; ++frames) {
    window.sync(SceneManager::get().active());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(window.voices(), 1) << "the marbles' loop never started";
  const auto out = mixed(window, 0.5f);
  EXPECT_GT(audio::measure_mix(out.data(), out.size(), audio::kSampleRate).rms, 0.02);
}

TEST(Music, EveryPieceLoopsWithoutASeam) {
  for (const std::string& name : audio::music_names()) {
    const auto s = audio::synthesize_clip(name);
    ASSERT_GT(s.size(), 1000u) << name;
    // The jump from the last sample to the first is no larger than the piece's own steps.
    float largest_step = 0;
    for (std::size_t i = 1; i < s.size(); ++i) largest_step = std::max(largest_step, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largest_step) << name;
    EXPECT_GT(std::abs(s.front()) + std::abs(s[100]), 1e-4f) << name << " rings on over its start";
    EXPECT_TRUE(audio::clip_traits(name).music) << name;
  }
}

TEST(Effects, RepeatsOfAClipDifferInPitchAndLevel) {
  SceneManager::get().set_build_list({{"Yard", [](Scene& s) {
    s.create("Marble").add_component<AudioSource>().clip = "clack";
  }}});
  SceneManager::get().load_now(0);
  audio::Mixer mixer;
  mixer.start();
  AudioSource* clack = SceneManager::get().active()->find_objects_of_type<AudioSource>().front();
  std::vector<std::vector<float>> plays;
  for (int i = 0; i < 4; ++i) {
    clack->play();
    mixer.sync(SceneManager::get().active());
    plays.push_back(mixed(mixer, 0.15f));
  }
  for (int i = 1; i < 4; ++i) {
    double diff = 0;
    for (std::size_t k = 0; k < plays[0].size(); ++k) diff += std::abs(plays[0][k] - plays[static_cast<std::size_t>(i)][k]);
    EXPECT_GT(diff, 1.0) << "play " << i << " sounds like the first";
  }
  SceneManager::get().unload();
}

}  // namespace
