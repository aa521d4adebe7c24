// The persistent data folder: --data-dir, else $RECESS_DATA_DIR, else $XDG_DATA_HOME/recess,
// else ~/.local/share/recess. A relative $XDG_DATA_HOME is ignored, as the XDG rules say. With
// none of these there is no data folder: the app refuses to start rather than guess one under
// the working folder. Resolved once by the app.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace recess::data_folder {

// The files the game keeps or reads in the folder: progress, the player record, the reminders'
// schedule and the player's own settings.
inline constexpr const char* kPrefsFile = "prefs.json";
inline constexpr const char* kPlayerFile = "player.fun";
inline constexpr const char* kNotificationsFile = "notifications.json";
inline constexpr const char* kSettingsFile = "settings.json";
inline constexpr const char* kFiles[] = {kPrefsFile, kPlayerFile, kNotificationsFile, kSettingsFile};

// Resolves the folder from an explicit choice (empty for none) and the environment; nothing
// when neither names one.
std::optional<std::filesystem::path> resolve(const std::string& explicit_dir);
// Why resolve gave nothing, as a line for the player.
std::string missing_reason();
const std::filesystem::path& path();
void set(const std::filesystem::path& folder);

}  // namespace recess::data_folder
