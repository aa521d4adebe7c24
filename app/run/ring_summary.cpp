/*
 * Keeps a tally per mini-game by watching the load count change. Each change closes the scene that
 * was current and opens the new one, so observe() must see every load in turn, and finish() adds
 * the last scene's time.
 */
#include "app/run/ring_summary.h"

#include <cstdio>

namespace recess::app {

RingSummary::RingSummary(const std::vector<std::string>& build_list) {
  for (const auto& name : build_list)
    if (is_mini_game(name)) lines_.push_back({name});
}

bool RingSummary::is_mini_game(std::string_view scene) {
  return scene != "Splash" && scene != "NewScenesComing" && scene != "Win" && scene != "Lose";
}

RingSummary::Line* RingSummary::line_for(const std::string& scene) {
  for (Line& l : lines_)
    if (l.game == scene) return &l;
  return nullptr;
}

void RingSummary::observe(std::uint64_t loads, const std::string& scene, double now) {
  // Comparing counts, not names, makes a restart of the same scene a new play.
  if (loads == loads_ || finished_) return;
  loads_ = loads;
  // Entering at 12 s and reaching "Win" at 20 s adds 8 seconds and one win; scenes without a line
  // add nothing.
  if (Line* ended = line_for(current_)) {
    ended->seconds += now - since_;
    const bool won = scene == "Win" || (current_ == "SlapScene" && scene == "RunnerScene");
    ended->won += won;
    ended->lost += scene == "Lose";
  }
  current_ = scene;
  since_ = now;
  if (Line* started = line_for(scene)) ++started->played;
}

void RingSummary::finish(double now) {
  if (finished_) return;
  if (Line* open = line_for(current_)) open->seconds += now - since_;
  finished_ = true;
}

std::string RingSummary::format(const Line& l) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "summary %s: played %d, won %d, lost %d, %.1f seconds", l.game.c_str(),
                l.played, l.won, l.lost, l.seconds);
  return buf;
}

}  // namespace recess::app
