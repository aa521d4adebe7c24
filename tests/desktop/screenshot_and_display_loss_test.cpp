// The window's outputs and its end: F12 shots never overwrite an earlier one or follow a link, a
// --screenshot that cannot be written is a failure, and a display that goes away under the
// window stops the game in one defined way.
#include "app/desktop/screenshot.h"
#include "app/desktop/desktop.h"
#include "support/folder_test.h"
#include "support/run_recess.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using test_support::read_file;

class F12Shots : public test_support::FolderTest {};

TEST_F(F12Shots, AreNumberedPastWhatIsThereAndCreatedExclusively) {
  std::ofstream(dir_ / "recess-1.png") << "an earlier run's shot";
  std::ofstream(dir_ / "recess-7.png") << "another";
  std::ofstream(dir_ / "victim.txt") << "KEEP";
  fs::create_symlink(dir_ / "victim.txt", dir_ / "recess-8.png");
  std::ofstream(dir_ / "recess-x.png") << "not numbered";
  const recess::output_paths::Reserved reserved{dir_ / "data", "", {}};
  const auto first = recess::app::save_numbered_png(dir_, reserved, "PNG-1");
  const auto second = recess::app::save_numbered_png(dir_, reserved, "PNG-2");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->filename(), "recess-9.png");
  EXPECT_EQ(second->filename(), "recess-10.png");
  EXPECT_EQ(read_file(*first), "PNG-1");
  EXPECT_EQ(read_file(*second), "PNG-2");
  EXPECT_EQ(read_file(dir_ / "recess-1.png"), "an earlier run's shot");
  EXPECT_EQ(read_file(dir_ / "victim.txt"), "KEEP");
  EXPECT_TRUE(fs::is_symlink(dir_ / "recess-8.png"));

  // A folder it may not write in: one line, nothing claimed.
  logs_.clear();
  EXPECT_FALSE(recess::app::save_numbered_png(dir_ / "absent", reserved, "PNG"));
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find("screenshot: couldn't write recess-N.png in"), std::string::npos) << logs_[0];
}

TEST(ScreenshotFile, AWriteThatFailsIsReportedAndTheRunFails) {
  if (!recess::app::display_available()) GTEST_SKIP() << "no display: run through xvfb-run -a";
  const auto root = test_support::fresh_dir("fullshot");
  const auto r = test_support::run_game(
      "--fixed-step --scene Win --screenshot /dev/full --screenshot-at 0.2 --data-dir '" + (root / "data").string() + "'",
      "LIBGL_ALWAYS_SOFTWARE=1 timeout 60");
  EXPECT_EQ(r.status, recess::app::kOutputFailedStatus) << r.err;
  EXPECT_NE(r.err.find("screenshot: couldn't write '/dev/full': No space left on device"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("screenshot: wrote"), std::string::npos) << r.err;
  fs::remove_all(root);
}

// The X server is killed under a running window (a display of its own, not the one the tests
// share): one line, the no-display status, no crash in the teardown, and the stores whole.
TEST(LostDisplay, TheGameStopsWithOneLineAndTheNoDisplayStatus) {
  if (std::system("command -v Xvfb >/dev/null") != 0) GTEST_SKIP() << "no Xvfb";
  const auto root = test_support::fresh_dir("lostdisplay");
  const std::string d = root.string();
  const std::string script =
      "Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>'" + d + "/n' 2>/dev/null & x=$!; "
      "for i in $(seq 100); do [ -s '" + d + "/n' ] && break; sleep 0.1; done; "
      "DISPLAY=:$(cat '" + d + "/n') LIBGL_ALWAYS_SOFTWARE=1 timeout 60 '" + test_support::binary() +
      "' --seconds 50 --data-dir '" + d + "/data' --trace '" + d + "/t.jsonl' 2>'" + d + "/err' & g=$!; "
      "for i in $(seq 200); do grep -q 'first frame shown' '" + d + "/err' && break; sleep 0.1; done; "
      "sleep 0.5; kill $x; wait $g; echo $? >'" + d + "/rc'";
  std::ofstream(root / "run.sh") << script << "\n";
  ASSERT_EQ(std::system(("bash '" + d + "/run.sh'").c_str()), 0);
  const std::string err = read_file(root / "err");
  EXPECT_EQ(std::stoi(read_file(root / "rc")), recess::app::kNoDisplayStatus) << err;
  EXPECT_NE(err.find("window: the display went away; the game stops"), std::string::npos) << err;
  EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
  EXPECT_NE(read_file(root / "t.jsonl").find("the display went away"), std::string::npos);
  EXPECT_NO_THROW(nlohmann::json::parse(read_file(root / "data" / "player.fun")));
  fs::remove_all(root);
}

}  // namespace
