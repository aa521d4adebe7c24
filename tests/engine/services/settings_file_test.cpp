// settings.json is the player's own file: whatever sits at its name, start-up goes on with the
// defaults and one line in the log, and the file is never moved or written.
#include "engine/core/log.h"
#include "engine/services/rendering_settings.h"
#include "engine/services/settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace recess {
namespace {

namespace fs = std::filesystem;

TEST(SettingsFile, WhateverSitsAtItsNameStartUpGoesOnWithTheDefaultsAndOneLine) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto dir = fs::temp_directory_path() / ("recess-settings-" + std::to_string(::getpid()));
  const auto file = dir / "settings.json";
  // Makes a writer for a fixed text. Only the pointer is captured, which is enough for string
  // literals.
  auto text = [](const char* t) { return [t](const fs::path& p) { std::ofstream(p) << t; }; };
  // A plain open of a FIFO with no writer blocks, and /dev/zero never ends, so those rows would
  // hang if the file were read before its type was checked.
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* logged;
  } cases[] = {
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder"},
      {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, "not a regular file"},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
      {"cut-off JSON", text(R"({"ads.banner_unit": "b)"), "not a JSON object"},
      {"an array", text("[1]"), "not a JSON object"},
      // 3.5 MB of ignored members, one with a terminal escape in its name: still one short line.
      {"a huge file of ignored members",
       [](const fs::path& p) {
         std::ofstream out(p);
         // The file holds the escape as JSON text, so it becomes a real control byte only once
         // parsed. That byte must not reach the log line.
         out << "{\"\\u001b[2J" << std::string(100, 'k') << "\": 1";
         // With the member above, 200001 are ignored. "and 199996 more" therefore means that five
         // are named.
         for (int i = 0; i < 200000; ++i) out << ",\"member" << i << "\": 1";
         out << "}";
       },
       "and 199996 more"},
      {"a value that is no string", text(R"({"ads.banner_unit": 2, "ads.rewarded_unit": "r"})"), "ignored 'ads.banner_unit'"},
  };
  log::set_stderr(false);
  std::vector<std::string> logs;
  const int sink = log::add_sink([&](log::Level, std::string_view t) { logs.emplace_back(t); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(file);
    // symlink_status does not follow links, so for the /dev/zero row this is the type of the link
    // itself and not of its target.
    const auto type = fs::symlink_status(file).type();
    logs.clear();
    EXPECT_NO_THROW(settings::load(dir));
    EXPECT_EQ(settings::get("ads.banner_unit", "default"), "default");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(c.logged), std::string::npos) << logs[0];
    EXPECT_LT(logs[0].size(), 500u) << logs[0];
    EXPECT_EQ(logs[0].find('\x1b'), std::string::npos) << logs[0];
    EXPECT_EQ(fs::symlink_status(file).type(), type);
  }
  // Relies on the row with the numeric banner_unit being the last one loaded: its other member is
  // a string and must survive. Keep that row at the end.
  EXPECT_EQ(settings::get("ads.rewarded_unit"), "r") << "the string values of a file are still taken";
  log::remove_sink(sink);
  log::set_stderr(true);
  // Settings outlive this test, so the last load is from a folder that does not exist and not from
  // the row that set ads.rewarded_unit.
  settings::load(fs::temp_directory_path() / "recess-no-such-folder");
  fs::remove_all(dir);
}

// Indices run from 0 to 5. The match is on the whole text with nothing trimmed or normalized: "02"
// and "high " with its trailing space are both refused, though "VERY HIGH" gives 4.
TEST(SettingsFile, TheQualitySettingTakesAnIndexOrAPresetNameInAnyCaseAndNothingElse) {
  const struct {
    const char* text;
    std::optional<int> level;
  } cases[] = {{"0", 0}, {"5", 5}, {"ultra", 5}, {"Very Low", 0}, {"VERY HIGH", 4}, {"6", std::nullopt},
               {"-1", std::nullopt}, {"02", std::nullopt}, {"high ", std::nullopt}, {"", std::nullopt},
               {"garbage", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(rendering::parse_quality_level(c.text), c.level) << c.text;
}

}  // namespace
}  // namespace recess
