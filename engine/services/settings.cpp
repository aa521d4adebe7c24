/*
 * Looks up string settings by key, with the environment taking precedence over values loaded from
 * the settings file. load() replaces the shared table of file values, and get() reads that table
 * after checking the environment afresh on each call. Before load() has run, a lookup finds just
 * the environment or the caller's fallback.
 */
#include "engine/services/settings.h"

#include "engine/core/excerpt.h"
#include "engine/core/file_io.h"
#include "engine/core/log.h"
#include "engine/services/data_folder.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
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
  // Dashes become underscores too, so "a.b" and "a-b" share RECESS_A_B. The cast to unsigned char
  // is needed because toupper is undefined for negative values.
  for (char c : key) name += (c == '.' || c == '-') ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::string get(const std::string& key, const std::string& fallback) {
  // A variable set to an empty string counts as unset, whereas an empty string in the file is
  // returned as the value.
  if (const char* v = std::getenv(env_name(key).c_str()); v && *v) return v;
  const auto& f = file_values();
  const auto it = f.find(key);
  return it == f.end() ? fallback : it->second;
}

// A value of another type does not fail the file: {"a": "x", "b": 3} gives the value a and the
// ignored key b.
std::optional<FileValues> parse(std::string_view text) {
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  FileValues out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it->is_string()) {
      out.values[it.key()] = it->get<std::string>();
    } else {
      out.ignored.push_back(it.key());
    }
  }
  return out;
}

void load(const std::filesystem::path& folder) {
  // Cleared first, so that each early return below leaves no values from a previous load.
  file_values().clear();
  const auto file = folder / data_folder::kSettingsFile;
  const std::string about = "settings file " + quoted_path(file.string());
  // The player's own file: never moved or written, only read when it can be.
  const auto read = files::read_outside_file(file, files::kStoreLimit);
  if (read.status == files::FileText::Status::Missing) return;
  if (!read.read()) {
    log::error(about + " " + read.problem + "; using the defaults");
    return;
  }
  auto parsed = parse(read.text);
  if (!parsed) {
    log::error(about + " is not a JSON object; using the defaults");
    return;
  }
  file_values() = std::move(parsed->values);
  if (!parsed->ignored.empty()) {
    // A few names say what is wrong; a file of thousands of them still gives one short line.
    constexpr std::size_t kNamed = 5;
    std::string names;
    // Seven ignored keys print five names and "and 2 more".
    for (std::size_t i = 0; i < parsed->ignored.size() && i < kNamed; ++i)
      names += (i == 0 ? "" : ", ") + quoted_excerpt(parsed->ignored[i]);
    if (parsed->ignored.size() > kNamed)
      names += " and " + std::to_string(parsed->ignored.size() - kNamed) + " more";
    log::warning(about + ": values must be strings; ignored " + names);
  }
}

}  // namespace recess::settings
