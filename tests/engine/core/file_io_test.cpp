// The reader and writer of outside files: what the reader refuses without reading or waiting,
// the writer's temporary files (never through a planted link, never shared between writers,
// never left behind), the files it will not replace, and set-aside copies that never overwrite
// one another.
#include "engine/core/file_io.h"

#include "engine/core/log.h"
#include "support/unprivileged.h"

#include "support/folder_test.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace recess {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;

// Exercises bounded reads, atomic replacement, set-aside copies and the clean-up of temporaries on
// real files in the fixture's folder. Cases plant files with plain streams, call the code under
// test, then compare both the contents and the full list of names in the folder, so a stray
// temporary fails the test. Conditions that would disturb the test process itself, such as
// competing writers or a file size limit, are set up in forked children whose outcome the parent
// collects.
void write_file(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Listing the whole folder as a set makes the comparison independent of directory order and
// exposes unexpected files as well as absent ones.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

class FileIo : public test_support::FolderTest {
 protected:
  // The hook is global and the tests' lambdas capture locals by reference, so one left in place
  // would refer to dead variables in the next test.
  void TearDown() override {
    files::set_after_durable_replace({});
    FolderTest::TearDown();
  }
};

TEST_F(FileIo, TheReaderRefusesWhatIsNotARegularFileWithinTheBoundWithoutWaitingOnIt) {
  fs::create_directory(dir_ / "folder");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0);  // opening it to read would wait for ever
  fs::create_symlink("/dev/zero", dir_ / "zero");          // reading it would never end
  // One byte past the limit of 16, and below it a file exactly at the limit, which must still be
  // read.
  write_file(dir_ / "big", std::string(17, 'x'));
  write_file(dir_ / "exact", std::string(16, 'y'));
  fs::create_symlink(dir_ / "exact", dir_ / "link");
  using S = files::FileText::Status;
  const struct {
    const char* name;
    S status;
    const char* problem;
  } cases[] = {
      {"absent", S::Missing, ""},
      {"folder", S::NotAFile, "is a folder"},
      {"fifo", S::NotAFile, "not a regular file"},
      {"zero", S::NotAFile, "not a regular file"},
      {"big", S::TooLarge, "larger than 16 bytes"},
      {"exact", S::Read, ""},
      {"link", S::Read, ""},
  };
  for (const auto& c : cases) {
    const auto r = files::read_outside_file(dir_ / c.name, 16);
    EXPECT_EQ(r.status, c.status) << c.name;
    // An empty expected problem is found in any string, so those rows check only the status and
    // the text.
    EXPECT_NE(r.problem.find(c.problem), std::string::npos) << c.name << ": " << r.problem;
    EXPECT_EQ(r.text, r.read() ? std::string(16, 'y') : "") << c.name;
  }
}

TEST_F(FileIo, AFileWithoutReadPermissionIsUnreadableAndTheWriterLeavesItAsItIs) {
  // Replacing a file by rename needs rights on the folder, not on the file. With the folder open
  // to everyone, a refused write must come from the file's own permissions.
  fs::permissions(dir_, fs::perms::all);
  const auto file = dir_ / "prefs.json";
  write_file(file, "progress");
  fs::permissions(file, fs::perms::none);
  // The checks report through a returned string, where empty means success, and the parent turns
  // it into one expectation.
  const std::string failure = test_support::as_unprivileged_user([&]() -> std::string {
    const auto r = files::read_outside_file(file, 1024);
    if (r.status != files::FileText::Status::Unreadable) return "read it anyway";
    if (r.problem.find("Permission denied") == std::string::npos) return "problem: " + r.problem;
    log::set_stderr(false);
    if (write_file_atomically(file, "new")) return "wrote over it";
    return "";
  });
  EXPECT_EQ(failure, "");
  // Gives the owner read access again so the contents can be compared below.
  fs::permissions(file, fs::perms::owner_read);
  EXPECT_EQ(read_file(file), "progress");
  EXPECT_EQ(names_in(dir_), std::set<std::string>{"prefs.json"}) << "no temporary left behind";
}

TEST_F(FileIo, AWriteNeverFollowsALinkPlantedAtATemporaryNameAndLeavesNoTemporary) {
  const auto victim = dir_ / "victim.txt";
  write_file(victim, "KEEP");
  fs::create_directory(dir_ / "data");
  const auto file = dir_ / "data" / "prefs.json";
  // The names writers of earlier builds and this one use.
  fs::create_symlink(victim, dir_ / "data" / "prefs.json.tmp");
  fs::create_symlink(victim, dir_ / "data" / ".prefs.json.tmp-");
  std::vector<fs::path> replaced;
  files::set_after_durable_replace([&](const fs::path& p) { replaced.push_back(p); });
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(write_file_atomically(file, "value " + std::to_string(i)));
  EXPECT_EQ(read_file(victim), "KEEP");
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(read_file(file), "value 19");
  EXPECT_EQ(names_in(dir_ / "data"), (std::set<std::string>{"prefs.json", "prefs.json.tmp", ".prefs.json.tmp-"}));
  // The hook runs once per successful write and receives the destination, not the temporary's
  // path.
  EXPECT_EQ(replaced, std::vector<fs::path>(20, file));
  EXPECT_TRUE(logs_.empty());
}

TEST_F(FileIo, AFailedWriteLeavesTheOldFileLogsOneLineAndCallsNoHook) {
  const auto file = dir_ / "notifications.json";
  bool hooked = false;
  files::set_after_durable_replace([&](const fs::path&) { hooked = true; });
  fs::create_directory(file);  // a folder in the way
  EXPECT_FALSE(write_file_atomically(file, "x"));
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find("notifications.json"), std::string::npos) << logs_[0];
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_FALSE(hooked);
  EXPECT_EQ(names_in(dir_), std::set<std::string>{"notifications.json"});
}

TEST_F(FileIo, TwoProcessesWritingOneFileNeverShowAReaderAnEmptyOrTornFile) {
  const auto file = dir_ / "prefs.json";
  // Different letters and lengths, so an empty, shortened or mixed file equals neither text.
  const std::string a(20000, 'a'), b(30000, 'b');
  // The file exists before the writers start, so even the first read must find a complete text.
  ASSERT_TRUE(write_file_atomically(file, a));
  std::vector<pid_t> writers;
  for (const std::string* text : {&a, &b}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      log::set_stderr(false);
      // The child never leaves this loop, so it cannot return into the test framework; the parent
      // ends it with SIGKILL.
      for (;;) write_file_atomically(file, *text);
    }
    writers.push_back(pid);
  }
  int reads = 0, bad = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  while (std::chrono::steady_clock::now() < until) {
    const auto r = files::read_outside_file(file, files::kStoreLimit);
    ++reads;
    // Any status other than a successful read counts as bad too, so a moment in which the file is
    // absent would show.
    bad += !r.read() || (r.text != a && r.text != b);
  }
  for (pid_t p : writers) ::kill(p, SIGKILL);
  // Reaps the killed children so that they don't linger as zombies.
  for (pid_t p : writers) ::waitpid(p, nullptr, 0);
  EXPECT_EQ(bad, 0) << "of " << reads << " reads";
  // Guards against passing merely because hardly any reads took place.
  EXPECT_GT(reads, 50);
}

TEST_F(FileIo, SetAsideCopiesAreNumberedAndNeverReplaceAnEarlierOne) {
  const auto file = dir_ / "player.fun";
  for (int i = 0; i < 3; ++i) {
    write_file(file, "bad " + std::to_string(i));
    std::string problem;
    const auto aside = files::set_aside(file, &problem);
    ASSERT_TRUE(aside) << problem;
    EXPECT_FALSE(fs::exists(file));
  }
  EXPECT_EQ(read_file(dir_ / "player.fun.corrupt"), "bad 0");
  EXPECT_EQ(read_file(dir_ / "player.fun.corrupt.1"), "bad 1");
  EXPECT_EQ(read_file(dir_ / "player.fun.corrupt.2"), "bad 2");
  std::string problem;
  // The last round moved the file away, so there is nothing to set aside and the call must explain
  // its failure.
  EXPECT_FALSE(files::set_aside(file, &problem));
  EXPECT_FALSE(problem.empty());
}

TEST_F(FileIo, OnlyTemporariesOfAKilledWriterAreCleanedUp) {
  const auto file = dir_ / "prefs.json";
  const auto stale = dir_ / ".prefs.json.tmp-0123456789abcdef";
  const auto fresh = dir_ / ".prefs.json.tmp-fedcba9876543210";
  const auto other = dir_ / ".player.fun.tmp-0123456789abcdef";
  for (const auto& p : {file, stale, fresh, other}) write_file(p, "x");
  // Only age separates stale from fresh, as both names have the same form. The other old file has
  // another store's name in its prefix, so cleaning up for prefs.json must leave it.
  const auto hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(stale, hour_ago);
  fs::last_write_time(other, hour_ago);
  files::remove_stale_temporaries(file);
  EXPECT_EQ(names_in(dir_), (std::set<std::string>{"prefs.json", fresh.filename().string(), other.filename().string()}));
}

TEST_F(FileIo, AWritePastTheFileSizeLimitFailsLikeAFullDisk) {
  const auto file = dir_ / "prefs.json";
  write_file(file, "old");
  // The limit applies to a whole process, so it is set in a child and the test process keeps
  // writing freely.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write beyond 1000 bytes returns an error instead of killing the
    // child, so the 5000-byte text cannot be written in full.
    const struct rlimit limit {1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    log::set_stderr(false);
    // The exit code is 0 when the write fails as expected and 1 when it succeeds. _exit skips the
    // exit handlers and stream flushing inherited from the parent.
    _exit(write_file_atomically(file, std::string(5000, 'n')) ? 1 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The exit code means something only if the child ended by itself, so this comes first.
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must fail";
  EXPECT_EQ(read_file(file), "old");
  EXPECT_EQ(names_in(dir_), std::set<std::string>{"prefs.json"});
}

}  // namespace
}  // namespace recess
