// Drives scenes frame by frame in-process, as the headless driver does (now = frame / fps).
#pragma once

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

class SceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    recess::Time::reset();
    recess::prefs::open({});  // in memory
    frame_ = 0;
    loop_ = recess::FrameLoop{};
  }
  void TearDown() override { recess::SceneManager::get().unload(); }

  // Installs a build list of (name, builder) and builds the first entry.
  void load(std::vector<std::pair<std::string, recess::SceneBuilder>> list, int first = 0) {
    recess::SceneManager::get().set_build_list(std::move(list));
    recess::SceneManager::get().load_now(first);
  }
  recess::Scene& scene() { return *recess::SceneManager::get().active(); }

  void step(int frames = 1, const recess::InputSnapshot& in = {}) {
    for (int i = 0; i < frames; ++i) {
      loop_.frame(static_cast<double>(frame_) / fps_, in);
      ++frame_;
    }
  }
  void run_seconds(double s) { step(static_cast<int>(s * fps_ + 0.5)); }
  double now() const { return static_cast<double>(frame_) / fps_; }

  double fps_ = 60;
  std::uint64_t frame_ = 0;
  recess::FrameLoop loop_;
};

}  // namespace test_support
