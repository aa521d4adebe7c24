/*
 * Picks the data folder from an explicit choice or the environment and holds it in one
 * process-wide path that set() can replace.
 */
#include "engine/services/data_folder.h"

#include <cstdlib>

namespace recess::data_folder {

namespace {
std::filesystem::path& current() {
  // Until the app sets it (tests that never do write under the working folder).
  static std::filesystem::path p = resolve("").value_or(".");
  return p;
}
}  // namespace

std::optional<std::filesystem::path> resolve(const std::string& explicit_dir) {
  if (!explicit_dir.empty()) return std::filesystem::path(explicit_dir);
  // A variable that is set but empty counts as unset, and the search goes on to the next one.
  if (const char* d = std::getenv("RECESS_DATA_DIR"); d && *d) return std::filesystem::path(d);
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/')
    return std::filesystem::path(x) / "recess";
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::filesystem::path(h) / ".local" / "share" / "recess";
  return std::nullopt;
}

std::string missing_reason() {
  return "no data folder: HOME, XDG_DATA_HOME and RECESS_DATA_DIR are all unset; set one of them "
         "or pass --data-dir DIR";
}

const std::filesystem::path& path() { return current(); }
void set(const std::filesystem::path& folder) { current() = folder; }

}  // namespace recess::data_folder
