// recess: the game. Opens the window at "Splash", or with --headless runs the same frame loop
// on a virtual screen with a fixed frame time, driven by an input script and the bots.
#include "app/headless/driver.h"
#include "app/headless/options.h"
#include "app/headless/script.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/ads_simulated.h"
#include "engine/services/data_folder.h"
#include "engine/services/notifications.h"
#include "engine/services/settings.h"
#include "game/shell/save_system.h"
#include "game/shell/settings_panel.h"
#include "scenes/scenes.h"

#ifdef RECESS_HAVE_DESKTOP
#include "app/desktop/desktop.h"
#endif

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

using namespace recess;

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "recess: %s\n", message.c_str());
  return 2;
}

// `recess notifications`: the reminders pending in the data folder, soonest first.
int list_notifications(const std::string& data_dir) {
  const auto file = data_folder::resolve(data_dir) / notifications::kFileName;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::printf("no notifications pending\n");
    return 0;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  auto pending = notifications::FileNotifications::parse_pending(ss.str());
  if (!pending) return fail("notifications: " + file.string() + " cannot be read");
  std::sort(pending->begin(), pending->end(), [](const auto& a, const auto& b) {
    return a.notification.fire_time.ticks() < b.notification.fire_time.ticks();
  });
  if (pending->empty()) std::printf("no notifications pending\n");
  for (const auto& p : *pending)
    std::printf("%s  channel %s  %s: %s\n", p.notification.fire_time.iso().c_str(), p.channel.c_str(),
                p.notification.title.c_str(), p.notification.text.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  app::Options o;
  o.started_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
                     .count();
  std::string seed_text, fps_text = "60";
  bool list_scenes = false;
  CLI::App cli{"Recess: five playground games in a ring"};
  cli.add_flag("--headless", o.headless, "run without a window, on a virtual 1080 x 1920 screen");
  cli.add_option("--fps", fps_text, "headless frames per second (default 60)");
  cli.add_option("--seconds", o.seconds, "stop after this many seconds")->check(CLI::NonNegativeNumber);
  cli.add_option("--input", o.input_file, "headless input script");
  cli.add_option("--trace", o.trace_file, "write the trace (JSON lines) to FILE, or - for stdout");
  cli.add_option("--seed", seed_text, "initial state of the random generator");
  cli.add_option("--clock", o.clock, "local start time, YYYY-MM-DDTHH:MM:SS");
  cli.add_option("--data-dir", o.data_dir, "where the preferences and the save file live");
  cli.add_option("--scene", o.scene, "start in this scene instead of Splash");
  cli.add_flag("--autoplay", o.autoplay, "let the bots play");
  cli.add_option("--ads", o.ads, "ads service: off, fill=0.9, delay=1.5, fail");
  cli.add_option("--loads", o.loads, "stop after this many scene loads");
  cli.add_flag("--list-scenes", list_scenes, "print each scene as it loads");
  cli.add_option("--screenshot", o.screenshot_file, "write a PNG of the window");
  cli.add_option("--screenshot-at", o.screenshot_at, "when to take the screenshot, in seconds");
  cli.add_option("--bench-frames", o.bench_frames, "render N frames and print frame times");
  cli.add_flag("--fixed-step", o.fixed_step,
               "in the window, advance game time 1/fps per frame (for screenshots)");
  cli.add_option("--width", o.width, "window width")->check(CLI::PositiveNumber);
  cli.add_option("--height", o.height, "window height")->check(CLI::PositiveNumber);
  CLI::App* list_cmd = cli.add_subcommand("notifications", "list the pending return reminders");
  list_cmd->fallthrough();
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    return fail(e.what());
  }

  if (*list_cmd) return list_notifications(o.data_dir);

  // Everything is checked before anything runs or is written.
  // Headless runs show no ads unless asked to, so traces stay free of them.
  std::string ads_error;
  auto ads_config = ads::SimulatedConfig::parse(
      !o.ads.empty() ? o.ads : (o.headless ? "off" : "delay=1.5"), &ads_error);
  if (!ads_config) return fail("--ads: " + ads_error + ", got '" + o.ads + "'");
  ads_config->auto_close = o.autoplay;
  try {
    std::size_t used = 0;
    const long fps = std::stol(fps_text, &used);
    if (used != fps_text.size() || fps < 1 || fps > 1000) throw std::invalid_argument("range");
    o.fps = static_cast<int>(fps);
  } catch (const std::exception&) {
    return fail("--fps must be a whole number from 1 to 1000, got '" + fps_text + "'");
  }
  if (!seed_text.empty()) {
    try {
      std::size_t used = 0;
      const long long seed = std::stoll(seed_text, &used);
      if (used != seed_text.size() || seed < INT32_MIN || seed > INT32_MAX)
        throw std::invalid_argument("range");
      o.seed = static_cast<std::int32_t>(seed);
    } catch (const std::exception&) {
      return fail("--seed must be a whole number that fits in 32 bits, got '" + seed_text + "'");
    }
  }
  std::optional<LocalDateTime> start_time;
  if (!o.clock.empty()) {
    start_time = LocalDateTime::parse(o.clock);
    if (!start_time) return fail("--clock must be a date and time YYYY-MM-DDTHH:MM:SS, got '" + o.clock + "'");
  }
  scenes::install();
  SceneManager& manager = SceneManager::get();
  const std::string first = o.scene.empty() ? "Splash" : o.scene;
  if (manager.index_of(first) < 0) return fail("--scene: there is no scene named '" + first + "'");
  app::ParsedScript script;
  if (!o.input_file.empty()) {
    std::ifstream in(o.input_file, std::ios::binary);
    if (!in) return fail("--input: couldn't read " + o.input_file);
    std::stringstream ss;
    ss << in.rdbuf();
    script = app::parse_script(ss.str());
    if (script.error)
      return fail(o.input_file + ":" + std::to_string(script.error->line) + ": " + script.error->message);
  }
#ifndef RECESS_HAVE_DESKTOP
  if (!o.headless) return fail("this build has no window; run with --headless");
#endif

  if (o.headless && o.trace_file == "-") log::set_stderr(false);
  const auto folder = data_folder::resolve(o.data_dir);
  data_folder::set(folder);
  settings::load(folder);
  prefs::open(folder / "prefs.json");
  // The player's switches hold from the first frame, in whatever scene the run starts.
  if (const auto record = game::SaveSystem::ReadPlayer()) game::ApplyPlayerSettings(*record);
  notifications::install(std::make_unique<notifications::FileNotifications>(folder / notifications::kFileName));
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
    app::TraceWriter trace(o.trace_file);
    if (!trace.ok()) return fail("--trace: couldn't write " + o.trace_file);
    manager.load_now(manager.index_of(first));
    status = app::run_headless(o, script, trace);
  } else {
#ifdef RECESS_HAVE_DESKTOP
    app::TraceWriter trace(o.trace_file);
    if (!trace.ok()) return fail("--trace: couldn't write " + o.trace_file);
    manager.load_now(manager.index_of(first));
    status = app::run_desktop(o, script, &trace);
#endif
  }
  manager.unload();
  ads::install(nullptr);
  return status;
}
