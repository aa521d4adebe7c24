// Settings: values a player or packager may set without rebuilding (the font file, the ad unit
// identifiers). Read from the environment (RECESS_ plus the key in upper case, dots as
// underscores: "ads.interstitial_unit" -> RECESS_ADS_INTERSTITIAL_UNIT) first, then from
// settings.json in the data folder, then the fallback.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace recess::settings {

std::string get(const std::string& key, const std::string& fallback = {});
// The environment variable that overrides a key.
std::string env_name(const std::string& key);
// Reads settings.json from this folder (called when the data folder is known). A file that
// cannot be read or is not a JSON object is logged in one line and the defaults hold; the file
// is the player's and is never moved or written.
void load(const std::filesystem::path& folder);

// What a settings file holds: its string values, and the keys whose values are not strings.
struct FileValues {
  std::map<std::string, std::string> values;
  std::vector<std::string> ignored;
};
// Nothing if the text is not a JSON object (the fuzz target's entry point).
std::optional<FileValues> parse(std::string_view text);

}  // namespace recess::settings
