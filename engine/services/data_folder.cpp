#include "engine/services/data_folder.h"

#include <cstdlib>

namespace recess::data_folder {

namespace {
std::filesystem::path& current() {
  static std::filesystem::path p = resolve("");
  return p;
}
}  // namespace

std::filesystem::path resolve(const std::string& explicit_dir) {
  if (!explicit_dir.empty()) return explicit_dir;
  if (const char* d = std::getenv("RECESS_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "recess";
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::filesystem::path(h) / ".local" / "share" / "recess";
  return std::filesystem::path(".recess");
}

const std::filesystem::path& path() { return current(); }
void set(const std::filesystem::path& folder) { current() = folder; }

}  // namespace recess::data_folder
