// Drives scenes frame by frame in-process, as the headless driver does (FrameDriver), with the
// preference store in memory.
#pragma once

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "support/frame_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

class SceneFixture : public ::testing::Test, protected FrameDriver {
 protected:
  void SetUp() override {
    recess::Time::reset();
    recess::prefs::open({});  // in memory
    restart_frames();
  }
  void TearDown() override { recess::SceneManager::get().unload(); }

  // Installs a build list of (name, builder) and builds the first entry.
  void load(std::vector<std::pair<std::string, recess::SceneBuilder>> list, int first = 0) {
    recess::SceneManager::get().set_build_list(std::move(list));
    recess::SceneManager::get().load_now(first);
  }
  recess::Scene& scene() { return *recess::SceneManager::get().active(); }
};

}  // namespace test_support
