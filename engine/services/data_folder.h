// The persistent data folder: --data-dir, else $RECESS_DATA_DIR, else $XDG_DATA_HOME/recess,
// else ~/.local/share/recess. Resolved once by the app.
#pragma once

#include <filesystem>
#include <string>

namespace recess::data_folder {

// Resolves the folder from an explicit choice (empty for none) and the environment.
std::filesystem::path resolve(const std::string& explicit_dir);
const std::filesystem::path& path();
void set(const std::filesystem::path& folder);

}  // namespace recess::data_folder
