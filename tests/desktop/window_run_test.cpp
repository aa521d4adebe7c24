// The run's stop rules in the window, end to end: the game binary on the display, as a person
// starts it. --loads stops the window where it stops a headless run, and a stop signal ends it
// cleanly, summary printed and trace whole, with the status 128 + the signal. Without a display
// these skip.
#include "app/desktop/desktop.h"
#include "support/run_recess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

std::vector<nlohmann::json> read_trace(const fs::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

class WindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!recess::app::display_available()) GTEST_SKIP() << "no display: run through xvfb-run -a";
    root = test_support::fresh_dir("window-run");
  }
  void TearDown() override {
    if (!root.empty()) fs::remove_all(root);
  }
  std::string args(const std::string& more) const {
    return "--autoplay --ads off --seed 7 --clock 2026-12-23T10:00:00 --data-dir '" + (root / "data").string() +
           "' --trace '" + (root / "trace").string() + "' " + more;
  }
  fs::path root;
};

TEST_F(WindowRun, StopsAfterTheLoadsAskedForAsAHeadlessRunDoes) {
  const auto window = test_support::run_game(args("--loads 1 --seconds 60"), "env LIBGL_ALWAYS_SOFTWARE=1 timeout 50");
  ASSERT_EQ(window.status, 0) << window.err;
  std::vector<std::string> scenes;
  for (const auto& l : read_trace(root / "trace"))
    if (l["type"] == "scene") scenes.push_back(l["name"]);
  EXPECT_EQ(scenes, (std::vector<std::string>{"Splash", "SlapScene"}));
  EXPECT_NE(window.out.find("summary SlapScene: played 1, won 0, lost 0"), std::string::npos) << window.out;

  const auto headless = test_support::run_game(args("--headless --loads 1 --seconds 60"));
  ASSERT_EQ(headless.status, 0) << headless.err;
  EXPECT_NE(headless.out.find("summary SlapScene: played 1, won 0, lost 0"), std::string::npos) << headless.out;
}

TEST_F(WindowRun, AStopSignalEndsItCleanlyWithTheSignalsStatus) {
  // --foreground: the signal goes to the game alone, once (timeout would also send it to its
  // process group, and a second stop signal kills at once).
  const auto r = test_support::run_game(
      args("--seconds 60"), "env LIBGL_ALWAYS_SOFTWARE=1 timeout --foreground --preserve-status -s TERM 4");
  EXPECT_EQ(r.status, 128 + 15) << r.err;
  EXPECT_NE(r.err.find("stopped by SIGTERM at "), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("summary SlapScene: played "), std::string::npos) << r.out;
  const auto trace = read_trace(root / "trace");
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back()["type"], "summary") << "the trace is whole to its summary";
}

}  // namespace
