// Settings: values a player or packager may set without rebuilding (the font file, the ad unit
// identifiers). Read from the environment (RECESS_ plus the key in upper case, dots as
// underscores: "ads.interstitial_unit" -> RECESS_ADS_INTERSTITIAL_UNIT) first, then from
// settings.json in the data folder, then the fallback.
#pragma once

#include <filesystem>
#include <string>

namespace recess::settings {

std::string get(const std::string& key, const std::string& fallback = {});
// The environment variable that overrides a key.
std::string env_name(const std::string& key);
// Reads settings.json from this folder (called when the data folder is known).
void load(const std::filesystem::path& data_folder);

}  // namespace recess::settings
