/*
 * Keeps the rendering choices in one function-local State that the free functions read and write.
 * Setters bring their input into range before storing it, so readers can index the preset table
 * without a check. Setting the level, frame rate or vsync also raises the revision, even when the
 * value stays the same; setting the guess ceiling does not.
 */
#include "engine/services/rendering_settings.h"

#include <algorithm>

namespace recess::rendering {

namespace {
struct State {
  int level = kDefaultQualityLevel;
  bool expensive = true;
  int target_fps = -1;
  int vsync = 1;
  // Far above the last preset index, so guessed_level_ceiling() takes the minimum and reports the
  // top level until a ceiling is set.
  int guess_ceiling = 1 << 30;
  std::uint64_t revision = 0;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

const std::vector<QualityPreset>& presets() {
  static const std::vector<QualityPreset> list = {
      {"Very Low", 0, 0.5f, 0, 0.25f, false},
      {"Low", 0, 0.75f, 0, 0.5f, true},
      {"Medium", 0, 1, 20, 0.75f, true},
      {"High", 2, 1, 40, 1, true},
      {"Very High", 4, 1, 70, 1, true},
      {"Ultra", 8, 1, 150, 1, true},
  };
  return list;
}

int quality_level() { return state().level; }

// The index needs no check: the default is 2 and set_quality_level() clamps to the table.
const QualityPreset& quality() { return presets()[static_cast<std::size_t>(state().level)]; }

void set_quality_level(int level, bool apply_expensive_changes) {
  State& s = state();
  s.level = std::clamp(level, 0, static_cast<int>(presets().size()) - 1);
  s.expensive = apply_expensive_changes;
  ++s.revision;
}

bool expensive_changes_applied() { return state().expensive; }

int quality_level_by_name(const std::string& name) {
  const auto& p = presets();
  for (std::size_t i = 0; i < p.size(); ++i)
    if (p[i].name == name) return static_cast<int>(i);
  return -1;
}

std::optional<int> parse_quality_level(std::string_view text) {
  const auto& p = presets();
  // With six presets "0" to "5" pass here; "6" or "05" falls through to the name comparison and
  // matches nothing.
  if (text.size() == 1 && text[0] >= '0' && text[0] < static_cast<char>('0' + p.size())) return text[0] - '0';
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < p.size(); ++i)
    if (std::equal(text.begin(), text.end(), p[i].name.begin(), p[i].name.end(),
                   [&](char a, char b) { return lower(a) == lower(b); }))
      return static_cast<int>(i);
  return std::nullopt;
}

int target_frame_rate() { return state().target_fps; }

void set_target_frame_rate(int fps) {
  // Zero and negative rates are all stored as -1, so readers have one "no target" value to test.
  state().target_fps = fps <= 0 ? -1 : fps;
  ++state().revision;
}

int vsync_count() { return state().vsync; }

void set_vsync_count(int count) {
  state().vsync = std::clamp(count, 0, 4);
  ++state().revision;
}

std::uint64_t revision() { return state().revision; }

int guessed_level_ceiling() {
  return std::min(state().guess_ceiling, static_cast<int>(presets().size()) - 1);
}

void set_guessed_level_ceiling(int level) {
  state().guess_ceiling = std::clamp(level, 0, static_cast<int>(presets().size()) - 1);
}

void reset() {
  // The revision survives the reset and goes up by one, for example 7 to 8. Starting again at 0
  // could equal a number the reader has already applied, and the defaults would go unnoticed.
  const std::uint64_t r = state().revision;
  state() = State{};
  state().revision = r + 1;
}

}  // namespace recess::rendering
