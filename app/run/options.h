// The command line, parsed: shared by the headless driver and the desktop front end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace recess::app {

struct Options {
  bool headless = false;
  int fps = 60;
  double seconds = 0;          // 0: until the script quits (or forever in the window)
  std::string input_file;      // headless input script
  std::string trace_file;      // "-" for stdout
  std::string mix_file;        // headless: the sound mix as a WAV file
  std::optional<std::int32_t> seed;
  std::string clock;           // YYYY-MM-DDTHH:MM:SS
  std::string data_dir;
  std::string scene;           // start scene, by name
  bool autoplay = false;
  std::string ads = "";        // ads service configuration ("" = the mode's default)
  std::uint64_t loads = 0;     // stop after this many scene loads (0: no limit)
  // Headless: each frame's time is drawn from (1 +- frame_jitter) / fps, repeatable with --seed,
  // the way a real display's frames fall unevenly. 0: every frame exactly 1 / fps.
  double frame_jitter = 0;
  // Desktop only.
  std::string screenshot_file;
  double screenshot_at = -1;
  int bench_frames = 0;
  bool fixed_step = false;
  std::int64_t started_ns = 0; // steady clock at process start, for the first-frame report     // game time advances 1/fps per drawn frame
  int width = 540, height = 960;
  // Browser page only: frames stepped per animation frame at frame / fps game time (0: real time).
  int speed = 0;
};

}  // namespace recess::app
