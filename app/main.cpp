// recess: the game. Opens the window at "Splash", or with --headless runs the same frame loop
// on a virtual screen with a fixed frame time, driven by an input script and the bots.
#include "app/headless/driver.h"
#include "app/run/number_options.h"
#include "app/run/options.h"
#include "app/run/script.h"
#include "app/run/signals.h"
#include "app/run/trace_writer.h"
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
#include "app/web/browser_storage.h"
#include "app/web/console_log.h"
#include "app/web/web.h"
#endif

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>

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

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: a store must never take the number of a closed stderr.
  files::keep_standard_descriptors_open();
  app::Options o;
  o.started_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
                     .count();
  std::string seed_text, fps_text, seconds_text, jitter_text, loads_text, shot_at_text, bench_text,
      width_text, height_text, speed_text;
  bool list_scenes = false;
  CLI::App cli{"Recess: five playground games in a ring"};
  cli.add_flag("--headless", o.headless, "run without a window, on a virtual 1080 x 1920 screen");
  cli.add_option("--fps", fps_text,
                 "frames per second headless, and of the window's --fixed-step (default 60)");
  cli.add_option("--seconds", seconds_text, "stop after this many seconds");
  cli.add_option("--frame-jitter", jitter_text,
                 "headless: vary each frame's time within +-J of 1/fps (0 to 0.9), repeatable with --seed");
  cli.add_option("--input", o.input_file, "headless input script");
  cli.add_option("--trace", o.trace_file, "write the trace (JSON lines) to FILE, or - for stdout");
  cli.add_option("--mix", o.mix_file, "headless: write the sound mix to FILE (WAV, mono float, 48 kHz)");
  cli.add_option("--seed", seed_text, "initial state of the random generator");
  cli.add_option("--clock", o.clock, "local start time, YYYY-MM-DDTHH:MM:SS");
  cli.add_option("--data-dir", o.data_dir, "where the preferences and the save file live");
  cli.add_option("--scene", o.scene, "start in this scene instead of Splash");
  cli.add_flag("--autoplay", o.autoplay, "let the bots play");
  cli.add_option("--ads", o.ads, "ads service: off, fill=0.9, delay=1.5, fail");
  cli.add_option("--loads", loads_text, "stop after this many scene loads");
  cli.add_flag("--list-scenes", list_scenes, "print each scene as it loads");
  cli.add_option("--screenshot", o.screenshot_file, "write a PNG of the window");
  cli.add_option("--screenshot-at", shot_at_text, "when to take the screenshot, in seconds");
  cli.add_option("--bench-frames", bench_text, "render N frames and print frame times");
  cli.add_flag("--fixed-step", o.fixed_step,
               "in the window, advance game time 1/fps per frame (for screenshots)");
  cli.add_option("--width", width_text, "window width");
  cli.add_option("--height", height_text, "window height");
  cli.add_option("--speed", speed_text, "in the browser page, frames stepped per animation frame");
  CLI::App* list_cmd = cli.add_subcommand("notifications", "list the pending return reminders");
  list_cmd->fallthrough();
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    // The library's message may hold a token of any size or bytes: cut and escaped like the rest.
    return fail("command line: " + quoted_excerpt(e.what(), 160));
  }

  if (*list_cmd) return list_notifications(o.data_dir);

  // Everything is checked before anything runs or is written.
  // Numbers: finite and in range, whole where they count.
  struct NumberOption {
    const char* name;
    const std::string& text;
    app::NumberRange range;
    std::function<void(double)> store;
  };
  const NumberOption numbers[] = {
      {"--fps", fps_text, {1, 1000, true}, [&](double v) { o.fps = static_cast<int>(v); }},
      {"--seconds", seconds_text, {0, 1e7, false}, [&](double v) { o.seconds = v; }},
      {"--frame-jitter", jitter_text, {0, 0.9, false}, [&](double v) { o.frame_jitter = v; }},
      {"--loads", loads_text, {1, 1e9, true}, [&](double v) { o.loads = static_cast<std::uint64_t>(v); }},
      {"--seed", seed_text, {INT32_MIN, INT32_MAX, true}, [&](double v) { o.seed = static_cast<std::int32_t>(v); }},
      {"--screenshot-at", shot_at_text, {0, 1e7, false}, [&](double v) { o.screenshot_at = v; }},
      {"--bench-frames", bench_text, {1, 1e7, true}, [&](double v) { o.bench_frames = static_cast<int>(v); }},
      {"--width", width_text, {1, 16384, true}, [&](double v) { o.width = static_cast<int>(v); }},
      {"--height", height_text, {1, 16384, true}, [&](double v) { o.height = static_cast<int>(v); }},
      {"--speed", speed_text, {1, 1000, true}, [&](double v) { o.speed = static_cast<int>(v); }},
  };
  for (const auto& n : numbers) {
    if (cli.count(n.name) == 0) continue;
    std::string error;
    const auto v = app::parse_number_option(n.name, n.text, n.range, &error);
    if (!v) return fail(error);
    n.store(*v);
  }
  if (cli.count("--frame-jitter") && !o.headless)
    return fail("--frame-jitter is for headless runs; the window runs on real frame times");
  if (!o.mix_file.empty() && !o.headless)
    return fail("--mix is for headless runs; record the window with SDL_AUDIODRIVER=disk");
  if (o.mix_file == "-") return fail("--mix writes a WAV file and needs its name (not standard output)");
  // Headless runs show no ads unless asked to, so traces stay free of them.
  std::string ads_error;
  auto ads_config = ads::SimulatedConfig::parse(
      !o.ads.empty() ? o.ads : (o.headless ? "off" : "delay=1.5"), &ads_error);
  if (!ads_config) return fail("--ads: " + ads_error + ", got " + quoted_excerpt(o.ads));
  ads_config->auto_close = o.autoplay;
#ifdef __EMSCRIPTEN__
  ads_config->own_thread = false;  // a page has no threads: the events come on the main loop
#endif
  std::optional<LocalDateTime> start_time;
  if (!o.clock.empty()) {
    start_time = LocalDateTime::parse(o.clock);
    if (!start_time) return fail("--clock must be a date and time YYYY-MM-DDTHH:MM:SS, got " + quoted_excerpt(o.clock));
  }
  scenes::install();
  SceneManager& manager = SceneManager::get();
  const std::string first = o.scene.empty() ? "Splash" : o.scene;
  if (manager.index_of(first) < 0) return fail("--scene: there is no scene named " + quoted_excerpt(first));
  app::ParsedScript script;
  if (!o.input_file.empty()) {
    const auto read = files::read_outside_file(o.input_file, files::kScriptLimit);
    if (!read.read())
      return fail("--input: " + quoted_path(o.input_file) + " " +
                  (read.problem.empty() ? "does not exist" : read.problem));
    script = app::parse_script(read.text);
    if (script.error)
      return fail(quoted_path(o.input_file) + ":" + std::to_string(script.error->line) + ": " + script.error->message);
  }
#if !defined(RECESS_HAVE_DESKTOP) && !defined(__EMSCRIPTEN__)
  if (!o.headless) return fail("this build has no window; run with --headless");
#endif
#ifdef __EMSCRIPTEN__
  web::log_to_console();
  web::persist_after_each_write();
  if (o.data_dir.empty()) o.data_dir = web::kDataFolder;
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
  // The window's library turns these into its own quit event; headless runs stop on them.
  if (o.headless) app::signals::catch_stop_signals();
  // The trace opens first, so that what loading the data folder logs is in it.
  if (o.headless && o.trace_file == "-") log::set_stderr(false);
#ifdef __EMSCRIPTEN__
  // The page's frames run after main has returned: the trace lives as long as the page.
  app::TraceWriter& trace = *new app::TraceWriter(o.trace_file);
#else
  app::TraceWriter trace(o.trace_file);
#endif
  if (!trace.ok()) return fail("--trace: couldn't write " + quoted_path(o.trace_file));

  data_folder::set(*folder);
  settings::load(*folder);
  prefs::open(*folder / data_folder::kPrefsFile);
  // The player's switches hold from the first frame, in whatever scene the run starts.
  if (const auto record = game::SaveSystem::ReadPlayer()) game::ApplyPlayerSettings(*record);
  notifications::install(std::make_unique<notifications::FileNotifications>(*folder / notifications::kFileName));
  ads::install(std::make_unique<ads::SimulatedAds>(*ads_config));
  if (o.seed) {
    random::init_state(*o.seed);
  } else {
    random::init_state(static_cast<std::int32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff));
  }
  if (o.headless) {
    clock::set(std::make_unique<VirtualClock>(start_time.value_or(SystemClock().now())));
  } else if (start_time) {
    clock::set(std::make_unique<VirtualClock>(*start_time));
  }
  if (list_scenes) {
    manager.on_loaded([](Scene& s) {
      std::printf("scene %d: %s\n", s.build_index(), s.name().c_str());
      std::fflush(stdout);
    });
  }

  int status = 0;
  if (o.headless) {
    Screen::set_size(1080, 1920);
    manager.load_now(manager.index_of(first));
    status = app::run_headless(o, script, trace);
  } else {
#ifdef __EMSCRIPTEN__
    manager.load_now(manager.index_of(first));
    web::run(o, script, &trace);
#endif
#ifdef RECESS_HAVE_DESKTOP
    manager.load_now(manager.index_of(first));
    status = app::run_desktop(o, script, &trace);
    if (status == 0 && trace.failed()) status = 1;
#endif
  }
  manager.unload();
  ads::install(nullptr);
  return status;
}
