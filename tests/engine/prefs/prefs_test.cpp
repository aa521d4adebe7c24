// The preference store on disk: values survive a reopen, a writer killed at any moment leaves
// the old file or the new one, a file read and found bad is kept aside (each in a copy of its
// own) while the store starts empty, and one that cannot be read is left alone.
#include "engine/prefs/prefs.h"

#include "engine/core/log.h"
#include "support/unprivileged.h"

#include "support/folder_test.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace recess {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;

// Puts bytes on disk without going through the store, replacing what was there. Binary mode keeps
// them exact, and the stream closes on return, so a store opened next sees the whole text.
void write_file(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

class Prefs : public test_support::FolderTest {
 protected:
  fs::path file() const { return dir_ / "prefs.json"; }
};

TEST_F(Prefs, ValuesSurviveAReopenAndReadsNameTheirDefault) {
  {
    // The inner scope ends this store before the next one opens, so the values checked below come
    // from the file.
    PrefStore s(file());
    s.set_int("best", 42);
    // Non-ASCII text, a line break and quotes must all come back unchanged through the JSON.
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
  // The folder holds one entry, the preference file itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "no temporary left";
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
  // The bad file is moved, not copied: its old name is free until the next write.
  EXPECT_FALSE(fs::exists(file()));
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find("prefs.json"), std::string::npos) << logs_[0];
  EXPECT_NE(logs_[0].find(".corrupt"), std::string::npos) << logs_[0];

  s.set_int("level", 3);  // and it goes on working
  // The first store is still open here, so the value must be on disk once set_int returns, not
  // only when the store is destroyed.
  EXPECT_EQ(PrefStore(file()).get_int("level", 0), 3);
  EXPECT_EQ(read_file(aside), bad);
}

// The rows run from text that is no JSON to valid JSON of the wrong shape. 1.5 is no integer, and
// 99999999999 is beyond the 32-bit maximum of 2147483647; a single such value condemns the whole
// file.
INSTANTIATE_TEST_SUITE_P(
    Table, CorruptFile,
    ::testing::Values("", "{", "not json at all", "[1, 2]", "{\"format\": \"other\", \"values\": {}}",
                      "{\"format\": \"recess-prefs\", \"values\": {\"a\": 1.5}}",
                      "{\"format\": \"recess-prefs\", \"values\": {\"a\": 99999999999}}",
                      "{\"format\": \"recess-prefs\", \"values\": {\"a\": [1]}}",
                      "{\"format\": \"recess-prefs\", \"version\": 1, \"values\": {\"a\": 1, \"b\""));

TEST_F(Prefs, EachCorruptionIsKeptInACopyOfItsOwn) {
  // Each pass finds the original name free again, because the store before it moved its file away.
  // Names already taken by older copies are passed over: .corrupt, then .corrupt.1, then
  // .corrupt.2.
  for (const char* bad : {"first", "second", "third"}) {
    write_file(file(), bad);
    PrefStore s(file());
  }
  EXPECT_EQ(read_file(file().string() + ".corrupt"), "first");
  EXPECT_EQ(read_file(file().string() + ".corrupt.1"), "second");
  EXPECT_EQ(read_file(file().string() + ".corrupt.2"), "third");
  ASSERT_EQ(logs_.size(), 3u);
  EXPECT_NE(logs_[2].find("prefs.json.corrupt.2"), std::string::npos) << logs_[2];
}

// Files that are not read are not judged: nothing is set aside, nothing is written over, and the
// store plays on from empty with one line in the log.
TEST_F(Prefs, AFileThatCannotBeReadIsLeftAsItIsAndNotWrittenOver) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    logs_.clear();
    // The cases share one fixture, so folder and log are emptied for each. remove_all deletes a
    // link itself, not what it points to.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(file());
    // symlink_status does not follow links, so the third case is compared as a link and not as the
    // device behind it.
    const auto type = fs::symlink_status(file()).type();
    // A plain open and read could hang here: a FIFO waits for a writer, and /dev/zero never ends.
    PrefStore s(file());
    EXPECT_TRUE(s.values().empty());
    s.set_int("LevelName", 4);
    EXPECT_EQ(s.get_int("LevelName", 1), 4) << "this run keeps its values in memory";
    // One line covers both the opening and the set_int after it; the write that is held back adds
    // none.
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("left it as it is"), std::string::npos) << logs_[0];
    EXPECT_EQ(fs::symlink_status(file()).type(), type);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  }

  fs::remove_all(dir_);
  fs::create_directories(dir_);
  // The folder is open to everyone, so only the file's own mode stands in the way. A store that
  // replaced the file by renaming another over it would succeed, and the comparison with progress
  // would show it.
  fs::permissions(dir_, fs::perms::all);
  const std::string progress = R"({"format":"recess-prefs","version":1,"values":{"LastScene":"Sugar"}})";
  write_file(file(), progress);
  fs::permissions(file(), fs::perms::none);
  // Root reads files whatever their mode, so this part runs as an unprivileged user. The function
  // returns an empty string on success and otherwise says what went wrong.
  EXPECT_EQ(test_support::as_unprivileged_user([&]() -> std::string {
              std::vector<std::string> lines;
              log::add_sink([&](log::Level, std::string_view t) { lines.emplace_back(t); });
              PrefStore s(file());
              s.set_string("LastScene", "SlapScene");
              if (lines.size() != 1 || lines[0].find("Permission denied") == std::string::npos)
                return "logged " + std::to_string(lines.size()) + " lines";
              return s.values().size() == 1 ? "" : "values lost";
            }),
            "");
  // Reading is allowed again only so that the test can compare the contents.
  fs::permissions(file(), fs::perms::owner_read);
  EXPECT_EQ(read_file(file()), progress);
  EXPECT_FALSE(fs::exists(file().string() + ".corrupt"));
}

TEST_F(Prefs, AFileOverTheBoundIsSetAsideUnread) {
  write_file(file(), "");
  // resize_file needs an existing file and fills the added length with zeros, giving one byte more
  // than the limit.
  fs::resize_file(file(), files::kStoreLimit + 1);
  PrefStore s(file());
  EXPECT_TRUE(s.values().empty());
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find("larger than 4 MB"), std::string::npos) << logs_[0];
  EXPECT_EQ(fs::file_size(file().string() + ".corrupt"), files::kStoreLimit + 1);
  s.set_int("LevelName", 2);
  EXPECT_EQ(PrefStore(file()).get_int("LevelName", 1), 2);
}

// The store never writes what its own reader refuses: a compact file of 3.6 MB, which indented
// would pass the 4 MB bound, is written back compactly and reads again; a store that would pass
// the bound even so is not written, and the file there stays.
TEST_F(Prefs, WhatTheStoreWritesItsReaderTakesBack) {
  // Many short keys: indenting adds more to each than the key itself holds.
  nlohmann::json values = nlohmann::json::object();
  for (int i = 0; i < 230000; ++i) values["k" + std::to_string(i)] = i;
  const std::string compact = nlohmann::json{{"format", "recess-prefs"}, {"version", 1}, {"values", values}}.dump();
  ASSERT_GT(compact.size(), 3500000u);
  write_file(file(), compact);
  {
    PrefStore s(file());
    ASSERT_EQ(s.values().size(), values.size());
    s.set_string("LastScene", "Sugar");
  }
  EXPECT_LE(fs::file_size(file()), files::kStoreLimit);
  PrefStore again(file());
  EXPECT_EQ(again.get_string("LastScene", ""), "Sugar");
  EXPECT_EQ(again.values().size(), values.size() + 1);
  EXPECT_TRUE(logs_.empty()) << logs_[0];
  EXPECT_FALSE(fs::exists(file().string() + ".corrupt"));

  // A value that takes the store past the bound: kept for this run, not written.
  const std::string before = read_file(file());
  again.set_string("huge", std::string(files::kStoreLimit, 'x'));
  EXPECT_EQ(again.get_string("huge", "").size(), files::kStoreLimit);
  EXPECT_EQ(read_file(file()), before);
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find("more than the 4 MB the game reads back; the file there is kept"), std::string::npos)
      << logs_[0];
}

// A stored integer outside the range its reader gives reads as the nearest end, with one line.
TEST_F(Prefs, IntegersWithARangeReadAsTheNearestEnd) {
  PrefStore s;
  const struct {
    std::int32_t stored;
    std::int32_t read;
  } cases[] = {{5, 5}, {2147483647, 999999999}, {0, 1}, {-2147483647 - 1, 1}};
  for (const auto& c : cases) {
    logs_.clear();
    s.set_int("LevelName", c.stored);
    EXPECT_EQ(s.get_int_in("LevelName", 1, 1, 999999999), c.read) << c.stored;
    EXPECT_EQ(logs_.size(), c.stored == c.read ? 0u : 1u) << c.stored;
  }
  EXPECT_EQ(s.get_int_in("never written", 55, 0, 9), 55) << "a default is not judged";
}

TEST_F(Prefs, AWriterKilledMidWriteLeavesTheOldOrTheNewFile) {
  std::mt19937 rng(20240601);
  const std::string pad(4000, 'x');  // big enough that a write takes a while
  int last = -1;
  // The rounds share one file, so each child carries on from the counter the last one left.
  for (int round = 0; round < 25; ++round) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      log::set_stderr(false);
      PrefStore s(file());
      // The loop has no exit: the child must never return into the test framework, and only the
      // signal ends it.
      for (int i = s.get_int("counter", 0) + 1;; ++i) {
        // Each value is written twice, one key after the other: a whole file holds a pair
        // (counter, tag) with tag the counter's or the next one.
        s.set_string("tag", std::to_string(i) + pad);
        s.set_int("counter", i);
      }
    }
    // Waits 2 to about 32 ms, so that the kill falls at varied points of the writing.
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000 + 2000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Confirms the child was killed while running and did not end by itself. Once waitpid has
    // returned, nothing writes to the file any more.
    ASSERT_TRUE(WIFSIGNALED(status));

    if (!fs::exists(file())) continue;  // killed before its first write
    // Parsed directly, because opening a store would move a broken file aside and start empty.
    const auto parsed = PrefStore::parse(read_file(file()));
    ASSERT_TRUE(parsed) << "round " << round << ": a broken file was left behind";
    const auto& v = *parsed;
    if (!v.count("counter")) continue;  // killed between its first two writes
    const int counter = std::get<std::int32_t>(v.at("counter"));
    // Equal is allowed: the child may die before it stores a new counter. A lower value would mean
    // that a finished write was lost.
    EXPECT_GE(counter, last);
    if (v.count("tag")) {
      const std::string tag = std::get<std::string>(v.at("tag"));
      // The size test keeps the subtraction from wrapping below zero and leaves at least one digit
      // for stoi. Tag 17 has 4002 characters: two digits, then the padding.
      ASSERT_EQ(tag.size() > pad.size() ? tag.substr(tag.size() - pad.size()) : "", pad);
      const int t = std::stoi(tag.substr(0, tag.size() - pad.size()));
      // The tag is written first, so a kill between the two writes leaves, say, counter 16 with
      // tag 17.
      EXPECT_TRUE(t == counter || t == counter + 1) << counter << " " << t;
    }
    last = counter;
  }
  // Rounds killed too early are skipped, so this makes sure that at least one was really checked.
  EXPECT_GT(last, 0);
  EXPECT_FALSE(fs::exists(file().string() + ".corrupt"));
  PrefStore reopened(file());
  EXPECT_EQ(reopened.get_int("counter", -1), last);
  EXPECT_TRUE(logs_.empty());
}

}  // namespace
}  // namespace recess
