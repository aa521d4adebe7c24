// The one rule every output path goes through (the trace, screenshots, a mix): never a file of
// the data folder the game keeps or reads, a copy set aside from one, a temporary of the writer,
// the input script, the data folder itself or a folder it lies in, or another output of the run.
#include "engine/services/output_paths.h"

#include "support/folder_test.h"

#include <unistd.h>

#include <fstream>

namespace recess {
namespace {

namespace fs = std::filesystem;

class OutputPaths : public test_support::FolderTest {};

TEST_F(OutputPaths, RefusesEveryFileTheRunKeepsOrReadsHoweverItIsNamed) {
  const auto data = dir_ / "data";
  fs::create_directories(data);
  std::ofstream(data / "prefs.json") << "{}";
  std::ofstream(data / "player.fun.corrupt.2") << "bad";
  std::ofstream(dir_ / "play.txt") << "1 quit\n";
  fs::create_symlink(data / "notifications.json", dir_ / "link-to-a-store-not-made-yet");
  fs::create_hard_link(data / "player.fun.corrupt.2", dir_ / "hard-link");
  const output_paths::Reserved reserved{data, (dir_ / "play.txt").string(), {(dir_ / "trace.jsonl").string()}};
  const struct {
    fs::path path;
    const char* says;  // nullptr: allowed
  } cases[] = {
      {data / "prefs.json", "is prefs.json of the data folder"},
      {data / "." / "settings.json", "is settings.json of the data folder"},
      {data / "player.fun", "is player.fun of the data folder"},
      {dir_ / "link-to-a-store-not-made-yet", "is notifications.json of the data folder"},
      {data / "prefs.json.corrupt", "is a set-aside copy of prefs.json"},
      {data / "notifications.json.corrupt.17", "is a set-aside copy of notifications.json"},
      {dir_ / "hard-link", "is a set-aside copy of player.fun"},
      {data / ".prefs.json.tmp-0123abcd", "is a temporary file of prefs.json"},
      {data, "is the data folder"},
      {dir_ / "data" / "..", "is a folder the data folder"},
      {dir_ / "play.txt", "is the input script"},
      {dir_ / "data" / ".." / "trace.jsonl", "is another output of this run"},
      // Beside the stores, or named like them elsewhere: allowed.
      {data / "prefs.json.corrupt.x", nullptr},
      {data / "shot.png", nullptr},
      {dir_ / "prefs.json", nullptr},
      {"-", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    const auto refused = output_paths::refusal("--trace", c.path.string(), reserved);
    if (c.says == nullptr) {
      EXPECT_FALSE(refused) << *refused;
      continue;
    }
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->rfind("--trace '", 0), 0u) << *refused;
    EXPECT_NE(refused->find(c.says), std::string::npos) << *refused;
  }
  // The data folder before it exists is taken by nothing either.
  const output_paths::Reserved later{dir_ / "new" / "data", "", {}};
  EXPECT_TRUE(output_paths::refusal("--trace", (dir_ / "new" / "data").string(), later));
  EXPECT_TRUE(output_paths::refusal("--trace", (dir_ / "new").string(), later));
  EXPECT_FALSE(output_paths::refusal("--trace", (dir_ / "new" / "data2").string(), later));
}

}  // namespace
}  // namespace recess
