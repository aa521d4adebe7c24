// recess: the game. Reads the command line (in the page, its query string), installs the
// services, loads the first scene and plays one run (app/run) on the platform the options pick:
// the window, headless with --headless, or the browser page.
#include "app/headless/headless.h"
#include "app/run/command_line.h"
#include "app/run/run.h"
#include "app/run/run_files.h"
#include "app/run/signals.h"
#include "engine/core/clock.h"
#include "engine/core/excerpt.h"
#include "engine/core/file_io.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/ads_simulated.h"
#include "engine/services/data_folder.h"
#include "engine/services/notifications.h"
#include "engine/services/output_paths.h"
#include "engine/services/settings.h"
#include "game/shell/save_system.h"
#include "game/shell/settings_panel.h"
#include "scenes/scenes.h"

#ifdef RECESS_HAVE_DESKTOP
#include "app/desktop/desktop.h"
#endif
#ifdef __EMSCRIPTEN__
#include "app/run/query_options.h"
#include "app/web/browser_storage.h"
#include "app/web/console_log.h"
#include "app/web/web.h"
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace recess;

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "recess: %s\n", message.c_str());
  return 2;
}

// `recess notifications`: the reminders pending in the data folder, soonest first.
int list_notifications(const std::string& data_dir) {
  const auto folder = data_folder::resolve(data_dir);
  if (!folder) return fail(data_folder::missing_reason());
  const auto file = *folder / notifications::kFileName;
  const auto read = files::read_outside_file(file, files::kStoreLimit);
  if (read.status == files::FileText::Status::Missing) {
    std::printf("no notifications pending\n");
    return 0;
  }
  if (!read.read()) return fail("notifications: " + quoted_path(file.string()) + " " + read.problem);
  auto contents = notifications::FileNotifications::parse(read.text);
  if (!contents) return fail("notifications: " + quoted_path(file.string()) + " is not a notification schedule");
  auto& pending = contents->pending;
  std::sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) {
    return a.notification.fire_time.ticks() < b.notification.fire_time.ticks();
  });
  if (pending.empty()) std::printf("no notifications pending\n");
  // The file is outside text: what it holds is shown escaped and cut, never as raw bytes a
  // terminal would obey.
  constexpr std::size_t kShown = 80;
  for (const auto& p : pending)
    std::printf("%s  channel %s  %s: %s\n", p.notification.fire_time.iso().c_str(),
                quoted_excerpt(p.channel, kShown).c_str(), quoted_excerpt(p.notification.title, kShown).c_str(),
                quoted_excerpt(p.notification.text, kShown).c_str());
  return 0;
}

// Where a run without --headless plays in this build.
std::optional<app::PlatformKind> drawn_platform() {
#if defined(__EMSCRIPTEN__)
  return app::PlatformKind::Page;
#elif defined(RECESS_HAVE_DESKTOP)
  return app::PlatformKind::Window;
#else
  return std::nullopt;
#endif
}

// The command line's words: the program's arguments, or in the page its query string.
std::optional<std::vector<std::string>> arguments(int argc, char** argv, std::string* error) {
#ifdef __EMSCRIPTEN__
  (void)argc;
  (void)argv;
  const auto pairs = web::query_pairs();
  if (!pairs) {
    *error = "the page's query string is too long (more than 64 KiB)";
    return std::nullopt;
  }
  auto query = app::arguments_from_query(*pairs);
  for (const auto& w : query.warnings) web::notice(w);
  return query.arguments;
#else
  (void)error;
  return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

// The engine's services, from the options: the data folder and what lives in it, the ads, the
// random generator, the local clock.
void install_services(const app::Options& o, const std::filesystem::path& folder) {
  data_folder::set(folder);
  settings::load(folder);
  prefs::open(folder / data_folder::kPrefsFile);
  // The player's switches hold from the first frame, in whatever scene the run starts.
  if (const auto record = game::SaveSystem::ReadPlayer()) game::ApplyPlayerSettings(*record);
  notifications::install(std::make_unique<notifications::FileNotifications>(folder / notifications::kFileName));
  ads::install(std::make_unique<ads::SimulatedAds>(o.ads));
  if (o.seed) {
    random::init_state(*o.seed);
  } else {
    random::init_state(static_cast<std::int32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff));
  }
  // Headless, local time follows the run from --clock (or now); elsewhere it is the system's
  // unless --clock sets it.
  if (o.platform == app::PlatformKind::Headless) {
    clock::set(std::make_unique<VirtualClock>(o.start_time.value_or(SystemClock().now())));
  } else if (o.start_time) {
    clock::set(std::make_unique<VirtualClock>(*o.start_time));
  }
}

// Plays the run on its platform; returns the exit status (the page never returns).
int play(std::unique_ptr<app::Run>& run) {
  switch (run->options().platform) {
    case app::PlatformKind::Headless:
      return app::run_headless(*run);
    case app::PlatformKind::Window:
#ifdef RECESS_HAVE_DESKTOP
      return app::run_desktop(*run);
#else
      break;
#endif
    case app::PlatformKind::Page:
#ifdef __EMSCRIPTEN__
      // The page's frames come after main has returned: the run lives as long as the page.
      web::run(*run.release());
#else
      break;
#endif
  }
  return fail("this build cannot play there");  // the command line picks only what the build has
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: a store must never take the number of a closed stderr.
  files::keep_standard_descriptors_open();
  const std::int64_t started_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count();
#ifdef __EMSCRIPTEN__
  web::log_to_console();
  web::persist_after_each_write();
#endif
  std::string error;
  const auto args = arguments(argc, argv, &error);
  if (!args) return fail(error);
  app::CommandLine cl = app::parse_command_line(*args, drawn_platform());
  if (!cl.help.empty()) {
    std::fputs(cl.help.c_str(), stdout);
    return 0;
  }
  if (cl.error) return fail(*cl.error);
  app::Options o = std::move(cl.options);
  o.started_ns = started_ns;
  if (cl.list_notifications) return list_notifications(o.data_dir);

  // Everything is checked before anything runs or is written.
  scenes::install();
  SceneManager& manager = SceneManager::get();
  const std::string first = o.scene.empty() ? "Splash" : o.scene;
  if (manager.index_of(first) < 0) return fail("--scene: there is no scene named " + quoted_excerpt(first));
  app::ParsedScript script;
  if (!o.input_file.empty()) {
    auto read = app::read_input_script(o.input_file, &error);
    if (!read) return fail(error);
    script = std::move(*read);
  }
#ifdef __EMSCRIPTEN__
  o.data_dir = web::kDataFolder;
#endif
  const auto folder = data_folder::resolve(o.data_dir);
  if (!folder) return fail(data_folder::missing_reason());
  // Every output goes through one rule: never a file the run reads or keeps, nor another output.
  output_paths::Reserved reserved{*folder, o.input_file, {}};
  for (const auto& [option, file] : {std::pair<const char*, const std::string&>{"--trace", o.trace_file},
                                     {"--mix", o.mix_file},
                                     {"--screenshot", o.screenshot_file}}) {
    if (const auto refused = output_paths::refusal(option, file, reserved))
      return fail(*refused + "; pick another file");
    reserved.outputs.push_back(file);
  }

  // A write past `ulimit -f` fails like one on a full disk instead of killing the game.
  app::signals::ignore_file_size_signal();
  // A trace on standard output into a pipe that closes ends the run with one line and status 1.
  app::signals::ignore_broken_pipe_signal();
  app::signals::catch_stop_signals();
  // The trace opens first, so that what loading the data folder logs is in it; on standard
  // output it takes the log's lines, which then do not go to standard error as well.
  if (o.trace_file == "-") log::set_stderr(false);
  auto trace = std::make_unique<app::TraceWriter>(o.trace_file);
  if (!trace->ok()) return fail("--trace: couldn't write " + quoted_path(o.trace_file));

  install_services(o, *folder);
  if (o.list_scenes) {
    manager.on_loaded([](Scene& s) {
      std::printf("scene %d: %s\n", s.build_index(), s.name().c_str());
      std::fflush(stdout);
    });
  }
  if (o.platform == app::PlatformKind::Headless) Screen::set_size(1080, 1920);
  manager.load_now(manager.index_of(first));
  auto run = std::make_unique<app::Run>(std::move(o), std::move(script), std::move(trace));
  const int status = play(run);
  manager.unload();
  ads::install(nullptr);
  return status;
}
