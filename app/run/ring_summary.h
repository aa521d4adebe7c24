// The autoplay summary: how each mini-game of the build list fared over a run. A mini-game is
// played when its scene loads and ends when the next scene loads; it is won when that scene is
// "Win" (for "SlapScene", which has no losing end, "RunnerScene") and lost when it is "Lose".
// Any other next scene (a restart, the end of the run) counts the play but neither result.
// Seconds are run seconds (the trace's t) spent in the scene.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace recess::app {

class RingSummary {
 public:
  struct Line {
    std::string game;
    int played = 0, won = 0, lost = 0;
    double seconds = 0;
  };

  // The mini-games, in build-list order: every scene but the openers and the result screens.
  explicit RingSummary(const std::vector<std::string>& build_list);

  static bool is_mini_game(std::string_view scene);

  // Called after every frame with the manager's load count and active scene; a new count means
  // `scene` was loaded in the frame that ended at `now`.
  void observe(std::uint64_t loads, const std::string& scene, double now);
  // Closes the scene still running when the run stops.
  void finish(double now);

  const std::vector<Line>& lines() const { return lines_; }
  static std::string format(const Line& line);

 private:
  Line* line_for(const std::string& scene);

  std::vector<Line> lines_;
  std::uint64_t loads_ = 0;
  std::string current_;
  double since_ = 0;
  bool finished_ = false;
};

}  // namespace recess::app
