// The run's options, as the command line (or the page's query string) gave them: one struct for
// every platform. Which platform takes which option is the command line's table
// (app/run/command_line.cpp); by the time a run starts, every value here holds on its platform.
#pragma once

#include "engine/core/clock.h"
#include "engine/services/ads_simulated.h"

#include <cstdint>
#include <optional>
#include <string>

namespace recess::app {

// Where a run plays: without a window on a virtual screen, in the desktop window, or in the
// browser page.
enum class PlatformKind { Headless, Window, Page };

struct Options {
  PlatformKind platform = PlatformKind::Window;
  int fps = 60;
  double seconds = 0;          // 0: until the script quits (or forever where a person plays)
  // Game time advances by a fixed step of 1 / fps per frame, whatever the frame costs: always
  // headless, with --fixed-step or --speed where frames are drawn. Otherwise game time follows
  // the platform's clock.
  bool fixed_step = false;
  // With a fixed step, each step is drawn from (1 +- frame_jitter) / fps, repeatable with --seed,
  // the way a real display's frames fall unevenly. 0: every step exactly 1 / fps.
  double frame_jitter = 0;
  // Game frames run per frame shown (the page's fast ring); 0 or 1: one each.
  int speed = 0;
  std::string input_file;      // the input script
  std::string trace_file;      // "-" for standard output
  std::string mix_file;        // headless: the sound mix as a WAV file
  std::optional<std::int32_t> seed;
  std::optional<LocalDateTime> start_time;  // --clock: local date and time at the start
  std::string data_dir;
  std::string scene;           // start scene, by name ("" = Splash)
  bool autoplay = false;
  ads::SimulatedConfig ads;    // --ads, or the platform's default
  std::uint64_t loads = 0;     // stop after this many scene loads (0: no limit)
  bool list_scenes = false;    // print each scene as it loads
  std::string screenshot_file;
  double screenshot_at = -1;   // run time of the --screenshot (-1: none)
  int bench_frames = 0;        // time this many shown frames, then stop
  int width = 540, height = 960;  // the window's size
  std::int64_t started_ns = 0;    // steady clock at process start, for the first-frame report
};

}  // namespace recess::app
