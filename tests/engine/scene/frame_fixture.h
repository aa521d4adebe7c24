// Drives the engine the way the headless driver does: game time is frame / fps, never a sum
// kept by the test, and every frame goes through FrameLoop::frame. Log lines are captured so a
// test can check that a fault was reported once, with the component's name.
#pragma once

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace recess::testing {

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::reset();
    Input::clear();
    log::set_stderr(false);
    sink_ = log::add_sink([this](log::Level, std::string_view text) { logs.emplace_back(text); });
    SceneManager::get().set_build_list({{"Main", nullptr}, {"Other", nullptr}});
    SceneManager::get().load_now(0);
    loop.reset(0);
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
    for (int i = 0; i < n; ++i) {
      ++frame_;
      loop.frame(static_cast<double>(frame_) / fps, input);
    }
    return Time::frame_count();
  }

  // Runs frames until pred holds (checked after each frame) or max frames pass; returns how
  // many frames ran, or -1.
  int frames_until(const std::function<bool()>& pred, int max = 10000) {
    for (int i = 1; i <= max; ++i) {
      step();
      if (pred()) return i;
    }
    return -1;
  }

  int count_logs_containing(std::string_view part) const {
    int n = 0;
    for (const auto& l : logs)
      if (l.find(part) != std::string::npos) ++n;
    return n;
  }

  FrameLoop loop;
  double fps = 60;
  std::vector<std::string> logs;

 private:
  std::uint64_t frame_ = 0;
  int sink_ = 0;
};

}  // namespace recess::testing
