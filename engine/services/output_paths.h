// Where a run may write what it makes: the trace, screenshots (named or taken with F12), a sound
// mix, and any output added later. One rule for all of them, checked before the file is opened:
// an output is never
//  - a file of the data folder the game keeps or reads (prefs.json, player.fun,
//    notifications.json, settings.json), a copy set aside from one (NAME.corrupt,
//    NAME.corrupt.N) or a temporary file of the atomic writer (.NAME.tmp-...);
//  - the input script;
//  - the data folder itself, or a folder it lies in (a file made there leaves the run nowhere
//    to save);
//  - another output of the same run.
// Paths are compared with links and dots resolved (a link to a file not made yet names that
// file), and as files on disk where both exist (a hard link).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace recess::output_paths {

// What the outputs of a run must stay clear of.
struct Reserved {
  std::filesystem::path data_folder;
  std::string input_script;          // empty: none
  std::vector<std::string> outputs;  // the run's other outputs, for the later ones to avoid
};

// Why `path`, asked for by `option` ("--trace", "--screenshot", "F12"), may not be written, as a
// line for the player that starts with the option and the quoted path; nothing when it may. "-"
// (standard output) and "" (no output) always may.
std::optional<std::string> refusal(std::string_view option, const std::string& path, const Reserved& reserved);

}  // namespace recess::output_paths
