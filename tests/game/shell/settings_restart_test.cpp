// The settings survive a restart: switches changed on "Splash" in one run are what the panel
// shows in the next run over the same data folder, and the save file holds them.
#include "support/run_recess.h"

namespace {

using test_support::fresh_dir;
using test_support::run_recess;

// The test runs the headless game twice over one directory and compares the label texts in the
// state dumps, then parses the save file itself. This helper looks a label up by object name and
// returns a marker text when the label is missing, so a closed panel can be checked like any other
// text.
std::string text_of(const nlohmann::json& objects, const std::string& name) {
  for (const auto& o : objects)
    if (o["name"] == name && o.contains("text")) return o["text"];
  return "<not on screen>";
}

TEST(SettingsRestart, TogglesChangedInOneRunAreThereInTheNext) {
  const auto dir = fresh_dir("settings");
  auto first = run_recess(dir,
                          "0.5 click Settings\n1 click SoundToggle\n1.5 click VibrationToggle\n"
                          "2 dump\n2.5 click SettingsClose\n3 dump\n3.5 quit\n",
                          "--seed 1");
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_TRUE(first.of_type("error").empty()) << first.of_type("error")[0].dump();
  std::vector<nlohmann::json> dumps = first.of_type("state");
  // One dump with the panel open and one after it was closed.
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(text_of(dumps[0]["objects"], "SoundToggleLabel"), "Sound: off");
  EXPECT_EQ(text_of(dumps[0]["objects"], "MusicToggleLabel"), "Music: on");
  EXPECT_EQ(text_of(dumps[0]["objects"], "VibrationToggleLabel"), "Vibration: off");
  EXPECT_EQ(text_of(dumps[1]["objects"], "SoundToggleLabel"), "<not on screen>") << "closed";

  // Only music is switched in this run, so "off" for sound and vibration must come from what the
  // first run saved.
  auto second = run_recess(dir, "0.5 click Settings\n1 click MusicToggle\n1.5 dump\n2 quit\n", "--seed 1");
  ASSERT_EQ(second.status, 0) << second.err;
  const auto objects = second.last_state();
  EXPECT_EQ(text_of(objects, "SoundToggleLabel"), "Sound: off");
  EXPECT_EQ(text_of(objects, "MusicToggleLabel"), "Music: off");
  EXPECT_EQ(text_of(objects, "VibrationToggleLabel"), "Vibration: off");

  std::ifstream in(dir / "player.fun");
  // The false turns exceptions off: malformed text gives a discarded value, which the next line
  // catches.
  const auto saved = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(saved.is_discarded());
  EXPECT_EQ(saved["soundValue"], false);
  EXPECT_EQ(saved["musicValue"], false);
  EXPECT_EQ(saved["vibrate"], false);
  EXPECT_EQ(saved["goldValuePref"], 3) << "the rest of the record keeps its defaults";
}

}  // namespace
