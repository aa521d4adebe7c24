// The window side of bad surroundings: a display that cannot show the window ends the game at
// once with one line and its own status, a font setting that names something other than a
// readable file is one line (never a wait on a FIFO or an endless read), and a quality setting
// that names no level is logged.
#include "app/desktop/desktop.h"
#include "app/desktop/sdl_glyph_source.h"
#include "app/render/font_atlas.h"
#include "support/run_recess.h"

#include "engine/core/log.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(NoDisplay, TheWindowModeSaysSoAndExitsInsteadOfRunningInvisible) {
  const auto root = test_support::fresh_dir("nodisplay");
  // A driver asked for by name that cannot hold a window (dummy has no OpenGL) is no display either.
  for (const char* env : {"env DISPLAY=:4242 WAYLAND_DISPLAY=", "env -u DISPLAY -u WAYLAND_DISPLAY",
                          "env SDL_VIDEODRIVER=dummy"}) {
    SCOPED_TRACE(env);
    const auto r = test_support::run_game("--seconds 30 --data-dir '" + (root / "data").string() + "'",
                                          std::string("timeout 20 ") + env);
    EXPECT_EQ(r.status, recess::app::kNoDisplayStatus) << r.err;
    EXPECT_NE(r.err.find("window: no display found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  }
  fs::remove_all(root);
}

TEST(FontFile, AFontSettingThatIsNotAReadableFileIsOneLineAndNoWait) {
  const auto root = test_support::fresh_dir("font");
  ::mkfifo((root / "fifo.ttf").c_str(), 0644);
  fs::create_directory(root / "folder.ttf");
  fs::create_symlink("/dev/zero", root / "zero.ttf");
  const struct {
    fs::path file;
    const char* says;
  } cases[] = {
      {root / "fifo.ttf", "is not a regular file"},
      {root / "folder.ttf", "is a folder"},
      {root / "zero.ttf", "is not a regular file"},
      {root / "absent.ttf", "does not exist"},
  };
  recess::log::set_stderr(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    setenv("RECESS_FONT", c.file.c_str(), 1);
    std::vector<std::string> lines;
    const int sink = recess::log::add_sink([&](recess::log::Level, std::string_view t) { lines.emplace_back(t); });
    EXPECT_EQ(recess::desktop::open_glyph_source(recess::render::FontAtlas::kBaseSize), nullptr);
    recess::log::remove_sink(sink);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.file.string() + "' (it " + c.says), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("RECESS_FONT"), std::string::npos) << lines[0];
  }
  unsetenv("RECESS_FONT");
  recess::log::set_stderr(true);
  TTF_Quit();
  fs::remove_all(root);
}

TEST(QualitySetting, ANameThatIsNoLevelIsLoggedAndTheDefaultHolds) {
  if (!recess::app::display_available()) GTEST_SKIP() << "no display: run through xvfb-run -a";
  const auto root = test_support::fresh_dir("quality");
  const auto r = test_support::run_game("--bench-frames 1 --data-dir '" + (root / "data").string() + "'",
                                        "RECESS_RENDER_QUALITY=superb LIBGL_ALWAYS_SOFTWARE=1");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("render.quality 'superb' is not a level 0 to 5 or a preset name"), std::string::npos) << r.err;
  fs::remove_all(root);
}

}  // namespace
