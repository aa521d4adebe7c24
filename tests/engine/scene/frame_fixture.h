// Drives the engine the way the headless driver does (test_support::FrameDriver): game time is
// frame / fps, never a sum kept by the test. Log lines are captured so a
// test can check that a fault was reported once, with the component's name.
#pragma once

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/loop/frame_loop.h"
#include "engine/scene/scene_manager.h"
#include "support/frame_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace recess::testing {

class FrameTest : public ::testing::Test, protected test_support::FrameDriver {
 protected:
  void SetUp() override {
    Time::reset();
    Input::clear();
    log::set_stderr(false);
    sink_ = log::add_sink([this](log::Level, std::string_view text) { logs.emplace_back(text); });
    SceneManager::get().set_build_list({{"Main", nullptr}, {"Other", nullptr}});
    SceneManager::get().load_now(0);
    // Frame 0 starts the loop's clock, as in a headless run: the first frame a test runs is
    // 1 / fps into the game, and Time::frame_count() reads 2 after it (frames 0 and 1).
    FrameDriver::step();
  }

  void TearDown() override {
    SceneManager::get().unload();
    log::remove_sink(sink_);
    log::set_stderr(true);
    Time::reset();
  }

  Scene& scene() { return *SceneManager::get().active(); }

  // Runs n frames; returns the number of the last one (as Time::frame_count reads).
  std::uint64_t step(int n = 1, const InputSnapshot& input = {}) {
    FrameDriver::step(n, input);
    return Time::frame_count();
  }

  int count_logs_containing(std::string_view part) const {
    int n = 0;
    for (const auto& l : logs)
      if (l.find(part) != std::string::npos) ++n;
    return n;
  }

  std::vector<std::string> logs;

 private:
  int sink_ = 0;
};

}  // namespace recess::testing
