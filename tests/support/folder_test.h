// Tests that read and write real files: a fresh folder of their own under the temporary folder
// (removed afterwards) and the engine's log captured instead of printed.
#pragma once

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

// The whole file as bytes ("" when it cannot be opened).
inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("recess-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_suite()->name() + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    recess::log::set_stderr(false);
    sink_ = recess::log::add_sink(
        [this](recess::log::Level, std::string_view t) { logs_.emplace_back(t); });
  }
  void TearDown() override {
    recess::log::remove_sink(sink_);
    recess::log::set_stderr(true);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::filesystem::path dir_;
  std::vector<std::string> logs_;

 private:
  int sink_ = 0;
};

}  // namespace test_support
