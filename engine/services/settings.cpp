#include "engine/services/settings.h"

#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>

namespace recess::settings {

namespace {
std::map<std::string, std::string>& file_values() {
  static std::map<std::string, std::string> v;
  return v;
}
}  // namespace

std::string env_name(const std::string& key) {
  std::string name = "RECESS_";
  for (char c : key) name += (c == '.' || c == '-') ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::string get(const std::string& key, const std::string& fallback) {
  if (const char* v = std::getenv(env_name(key).c_str()); v && *v) return v;
  const auto& f = file_values();
  const auto it = f.find(key);
  return it == f.end() ? fallback : it->second;
}

void load(const std::filesystem::path& data_folder) {
  file_values().clear();
  const auto file = data_folder / "settings.json";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  std::ifstream in(file);
  const auto j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log::error("settings file " + file.string() + " is not a JSON object; using defaults");
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it->is_string()) file_values()[it.key()] = it->get<std::string>();
}

}  // namespace recess::settings
