// The preference store on disk: values survive a reopen, a writer killed at any moment leaves
// the old file or the new one, and an unreadable file is kept aside while the store starts empty.
#include "engine/prefs/prefs.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace recess {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

class Prefs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("recess-prefs-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    log::set_stderr(false);
    sink_ = log::add_sink([this](log::Level, std::string_view t) { logs_.emplace_back(t); });
  }
  void TearDown() override {
    log::remove_sink(sink_);
    log::set_stderr(true);
    fs::remove_all(dir_);
  }
  fs::path file() const { return dir_ / "prefs.json"; }

  fs::path dir_;
  std::vector<std::string> logs_;
  int sink_ = 0;
};

TEST_F(Prefs, ValuesSurviveAReopenAndReadsNameTheirDefault) {
  {
    PrefStore s(file());
    s.set_int("best", 42);
    s.set_string("name", "玩家:\n\"quoted\"");
    s.set_int("gone", 1);
    s.delete_key("gone");
    s.set_int("best", -7);
  }
  PrefStore s(file());
  EXPECT_EQ(s.get_int("best", 0), -7);
  EXPECT_EQ(s.get_string("name", ""), "玩家:\n\"quoted\"");
  EXPECT_FALSE(s.has_key("gone"));
  EXPECT_EQ(s.get_int("missing", 5), 5);
  EXPECT_EQ(s.get_string("best", "fallback"), "fallback");  // another type reads as absent
  EXPECT_EQ(s.get_int("name", 9), 9);
  EXPECT_TRUE(logs_.empty());
  EXPECT_FALSE(fs::exists(file().string() + ".tmp"));
}

class CorruptFile : public Prefs, public ::testing::WithParamInterface<const char*> {};

TEST_P(CorruptFile, IsKeptAsideWithOneLogLineAndTheStoreStartsEmpty) {
  const std::string bad = GetParam();
  write_file(file(), bad);
  PrefStore s(file());
  EXPECT_TRUE(s.values().empty());
  const fs::path aside = file().string() + ".corrupt";
  ASSERT_TRUE(fs::exists(aside));
  EXPECT_EQ(read_file(aside), bad);
  EXPECT_FALSE(fs::exists(file()));
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find("prefs.json"), std::string::npos) << logs_[0];
  EXPECT_NE(logs_[0].find(".corrupt"), std::string::npos) << logs_[0];

  s.set_int("level", 3);  // and it goes on working
  EXPECT_EQ(PrefStore(file()).get_int("level", 0), 3);
  EXPECT_EQ(read_file(aside), bad);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CorruptFile,
    ::testing::Values("", "{", "not json at all", "[1, 2]", "{\"format\": \"other\", \"values\": {}}",
                      "{\"format\": \"recess-prefs\", \"values\": {\"a\": 1.5}}",
                      "{\"format\": \"recess-prefs\", \"values\": {\"a\": 99999999999}}",
                      "{\"format\": \"recess-prefs\", \"values\": {\"a\": [1]}}",
                      "{\"format\": \"recess-prefs\", \"version\": 1, \"values\": {\"a\": 1, \"b\""));

TEST_F(Prefs, AWriterKilledMidWriteLeavesTheOldOrTheNewFile) {
  std::mt19937 rng(20240601);
  const std::string pad(4000, 'x');  // big enough that a write takes a while
  int last = -1;
  for (int round = 0; round < 25; ++round) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      log::set_stderr(false);
      PrefStore s(file());
      for (int i = s.get_int("counter", 0) + 1;; ++i) {
        // Each value is written twice, one key after the other: a whole file holds a pair
        // (counter, tag) with tag the counter's or the next one.
        s.set_string("tag", std::to_string(i) + pad);
        s.set_int("counter", i);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000 + 2000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    if (!fs::exists(file())) continue;  // killed before its first write
    const auto parsed = PrefStore::parse(read_file(file()));
    ASSERT_TRUE(parsed) << "round " << round << ": a broken file was left behind";
    const auto& v = *parsed;
    if (!v.count("counter")) continue;  // killed between its first two writes
    const int counter = std::get<std::int32_t>(v.at("counter"));
    EXPECT_GE(counter, last);
    if (v.count("tag")) {
      const std::string tag = std::get<std::string>(v.at("tag"));
      ASSERT_EQ(tag.size() > pad.size() ? tag.substr(tag.size() - pad.size()) : "", pad);
      const int t = std::stoi(tag.substr(0, tag.size() - pad.size()));
      EXPECT_TRUE(t == counter || t == counter + 1) << counter << " " << t;
    }
    last = counter;
  }
  EXPECT_GT(last, 0);
  EXPECT_FALSE(fs::exists(file().string() + ".corrupt"));
  PrefStore reopened(file());
  EXPECT_EQ(reopened.get_int("counter", -1), last);
  EXPECT_TRUE(logs_.empty());
}

}  // namespace
}  // namespace recess
