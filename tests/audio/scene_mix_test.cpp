// What a player hears, measured on the headless run's mix (`recess --headless --mix`: the same
// mixer the window and the page play, fed by the game's sound events): no scene reaches full
// scale, the race's time-out volley is held by the limiter, every scene has its music when the
// music switch is on and none when it is off (at once, from the settings panel too), and the
// marbles' jingles are heard over the result screens they load.
#include "app/audio/mix_stats.h"
#include "app/audio/mixer.h"
#include "app/audio/wav_file.h"
#include "game/shell/save_system.h"

#include "support/run_recess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace recess;
using test_support::fresh_dir;

struct Mix {
  test_support::Run run;
  audio::WavData wav;

  // The stats of the mix from `from` to `to` seconds.
  audio::MixStats between(double from, double to) const {
    const auto rate = static_cast<std::size_t>(wav.rate);
    const std::size_t a = std::min(wav.samples.size(), static_cast<std::size_t>(from * static_cast<double>(rate)));
    const std::size_t b = std::min(wav.samples.size(), static_cast<std::size_t>(to * static_cast<double>(rate)));
    return audio::measure_mix(wav.samples.data() + a, b - a, wav.rate);
  }
  audio::MixStats whole() const { return between(0, 1e9); }
  // When the scene `name` first loaded, in seconds of the run (-1 if it never did).
  double loaded_at(const std::string& name) const {
    for (const auto& l : run.of_type("scene"))
      if (l["name"] == name && l["t"].get<double>() > 0) return l["t"].get<double>();
    return -1;
  }
};

// Runs the game headless with its mix written; `sound` and `music` are the player's switches.
Mix play(const std::string& args, bool sound = true, bool music = true, const std::string& script = "") {
  const auto dir = fresh_dir("mix");
  if (!sound || !music) {
    game::PlayerData record;
    record.soundValue = sound;
    record.musicValue = music;
    std::ofstream(dir / "player.fun") << game::SaveSystem::Encode(record);
  }
  const auto file = dir.parent_path() / (dir.filename().string() + ".wav");
  Mix m;
  // A fixed seed and clock: the race draws its seeds from the local time.
  m.run = test_support::run_recess(dir, script, "--seed 3 --clock 2026-12-23T10:00:00 --mix '" + file.string() + "' " + args);
  std::string problem;
  auto wav = audio::read_wav(file.string(), &problem);
  EXPECT_TRUE(wav) << file << " " << problem << "\n" << m.run.err;
  if (wav) m.wav = std::move(*wav);
  std::filesystem::remove(file);
  std::filesystem::remove_all(dir);
  return m;
}

constexpr float kMinusOneDb = 0.8913f;

TEST(SceneMix, NoSceneReachesFullScaleAndEachIsHeardAtAboutOneLoudness) {
  const struct {
    const char* scene;
    const char* args;
  } runs[] = {
      {"SlapScene", "--autoplay --seconds 12"}, {"RunnerScene", "--autoplay --seconds 60"},
      {"Sugar", "--autoplay --seconds 26"},     {"MarbleGame_2", "--autoplay --seconds 60"},
      {"MarbleGame_1", "--autoplay --seconds 60"}, {"Win", "--seconds 8"},
      {"Lose", "--seconds 8"},                  {"Splash", "--seconds 8"},
      {"NewScenesComing", "--seconds 8"},
  };
  double quietest = 0, loudest = -120;
  for (const auto& r : runs) {
    const Mix m = play(std::string("--scene ") + r.scene + " " + r.args);
    const auto s = m.whole();
    EXPECT_EQ(m.run.status, 0) << r.scene << "\n" << m.run.err;
    EXPECT_GT(s.seconds, 7.9) << r.scene;
    EXPECT_EQ(s.full_scale, 0u) << r.scene << ": " << audio::format_stats(s);
    EXPECT_LE(s.peak, kMinusOneDb) << r.scene << ": " << audio::format_stats(s);
    // The race stops its start music as the race starts (the game's rule): between the doll's
    // songs it has quiet moments of its own.
    const double quiet = std::string(r.scene) == "RunnerScene" ? 0.2 : 0.05;
    EXPECT_LT(s.silent_fraction, quiet) << r.scene << ": " << audio::format_stats(s);
    quietest = std::min(quietest, s.loudness_db);
    loudest = std::max(loudest, s.loudness_db);
  }
  EXPECT_LE(loudest - quietest, 4.0) << "the scenes' loudness spreads over " << loudest - quietest << " dB";
}

TEST(SceneMix, TheRacesTimeOutVolleyIsHeldUnderTheCeiling) {
  // One touch starts the race; the runner then stands still until the clock runs out and the
  // doll shoots everyone left on the field at once.
  const Mix m = play("--scene RunnerScene --seconds 103", true, true, "1 tap 540 960\n");
  // The frame with the most shots is the volley.
  std::map<std::uint64_t, int> shots;
  double volley_t = -1;
  int most = 0;
  for (const auto& l : m.run.of_type("sound")) {
    if (l["source"] != "gunshot") continue;
    const int n = ++shots[l["frame"].get<std::uint64_t>()];
    if (n > most) {
      most = n;
      volley_t = l["t"].get<double>();
    }
  }
  // Runners step round fallen ones, so who is left at the time-out follows the seed loosely:
  // with seed 3 four or more are shot in the one frame.
  ASSERT_GE(most, 4) << "no volley of four or more shots in one frame";
  const auto volley = m.between(volley_t, volley_t + 0.6);
  EXPECT_EQ(volley.full_scale, 0u) << audio::format_stats(volley);
  EXPECT_LE(volley.peak, kMinusOneDb) << audio::format_stats(volley);
  EXPECT_GT(volley.peak, 0.4f) << "the volley is heard: " << audio::format_stats(volley);
  EXPECT_EQ(m.whole().full_scale, 0u);
}

TEST(SceneMix, EverySceneHasMusicWhenTheSwitchIsOnAndNoneWhenItIsOff) {
  for (const char* scene : {"Splash", "SlapScene", "RunnerScene", "Sugar", "MarbleGame_2", "MarbleGame_1",
                            "NewScenesComing", "Win", "Lose"}) {
    // Effects off, so that what is heard is the music alone; nobody touches the screen.
    const auto on = play(std::string("--scene ") + scene + " --seconds 3", false, true).whole();
    EXPECT_GT(on.rms, 0.02) << scene << " has no music: " << audio::format_stats(on);
    EXPECT_LT(on.silent_fraction, 0.05) << scene << ": " << audio::format_stats(on);
    const auto off = play(std::string("--scene ") + scene + " --seconds 3", false, false).whole();
    EXPECT_EQ(off.peak, 0.0f) << scene << " plays with both switches off: " << audio::format_stats(off);
  }
}

TEST(SceneMix, TheSettingsPanelsMusicSwitchSilencesTheMusicAtOnce) {
  const Mix m = play("--scene Splash --seconds 5", false, true,
                     "1 click Settings\n2 click MusicToggle\n3.5 click MusicToggle\n");
  EXPECT_GT(m.between(0, 1.9).rms, 0.02) << "music before the switch";
  EXPECT_EQ(m.between(2.1, 3.4).peak, 0.0f) << "silent within a frame and a fade of the switch";
  EXPECT_GT(m.between(3.6, 5).rms, 0.02) << "music back when switched on again";
}

TEST(SceneMix, TheMarblesJinglesAreHeardOverTheResultScreens) {
  // Music off, so the result screen's first moments hold only its own sounds and the jingle.
  for (const char* scene : {"MarbleGame_2", "MarbleGame_1"}) {
    const Mix m = play(std::string("--scene ") + scene + " --autoplay --loads 2 --seconds 200", true, false);
    const double win = m.loaded_at("Win"), lose = m.loaded_at("Lose");
    ASSERT_TRUE(win > 0 || lose > 0) << scene << " never reached a result screen";
    const double at = win > 0 ? win : lose;
    const std::string result = win > 0 ? "Win" : "Lose";
    const auto over = m.between(at + 0.2, at + 1.4);
    const auto alone = play("--scene " + result + " --seconds 2", true, false).between(0.2, 1.4);
    // The jingle adds at least 0.05 of RMS to what the screen makes alone.
    EXPECT_GT(over.rms * over.rms - alone.rms * alone.rms, 0.05 * 0.05)
        << scene << " -> " << result << ": " << audio::format_stats(over) << " against the screen alone "
        << audio::format_stats(alone);
  }
}

}  // namespace
