// Tests that read and write real files: a fresh folder of their own under the temporary folder
// (removed afterwards) and the engine's log captured instead of printed.
#pragma once

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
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

// A fresh folder of one test's own under the temporary folder (named after the process and the
// test, so tests run side by side never share one), removed with the object; while it lives the
// engine's log goes into `logs` instead of the terminal.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::vector<std::string>& logs) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised tests' names hold slashes.
    std::string name = std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir = std::filesystem::temp_directory_path() / ("recess-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    recess::log::set_stderr(false);
    sink_ = recess::log::add_sink([&logs](recess::log::Level, std::string_view t) { logs.emplace_back(t); });
  }
  ~ScratchFolder() {
    recess::log::remove_sink(sink_);
    recess::log::set_stderr(true);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::filesystem::path dir;

 private:
  int sink_ = 0;
};

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.emplace(logs_);
    dir_ = scratch_->dir;
  }
  void TearDown() override { scratch_.reset(); }

  std::filesystem::path dir_;
  std::vector<std::string> logs_;

 private:
  std::optional<ScratchFolder> scratch_;
};

}  // namespace test_support
