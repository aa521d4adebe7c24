#include "engine/services/output_paths.h"

#include "engine/core/excerpt.h"
#include "engine/services/data_folder.h"

namespace recess::output_paths {

namespace fs = std::filesystem;

namespace {

// A path with the links along it followed, as far as they lead (a link to a file not made yet
// names that file).
fs::path resolved(fs::path p) {
  std::error_code ec;
  p = fs::absolute(p, ec);
  for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
    const auto target = fs::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return fs::weakly_canonical(p, ec).lexically_normal();
}

bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) || resolved(a) == resolved(b);
}

// The store a file name of the data folder belongs to ("prefs.json" for "prefs.json",
// "prefs.json.corrupt.3" or ".prefs.json.tmp-1f2e"), or nothing.
std::optional<std::string> store_of(const std::string& name) {
  for (const char* store : data_folder::kFiles) {
    const std::string s = store;
    if (name == s) return s;
    if (name.rfind("." + s + ".tmp-", 0) == 0) return s;
    const std::string aside = s + ".corrupt";
    if (name.rfind(aside, 0) != 0) continue;
    const std::string rest = name.substr(aside.size());
    if (rest.empty()) return s;
    if (rest.size() > 1 && rest[0] == '.' &&
        rest.find_first_not_of("0123456789", 1) == std::string::npos)
      return s;
  }
  return std::nullopt;
}

std::string kind_of(const std::string& name, const std::string& store) {
  if (name == store) return store;
  if (name[0] == '.') return "a temporary file of " + store;
  return "a set-aside copy of " + store;
}

}  // namespace

std::optional<std::string> refusal(std::string_view option, const std::string& path, const Reserved& reserved) {
  if (path.empty() || path == "-") return std::nullopt;
  const std::string said = std::string(option) + " " + quoted_path(path);
  if (!reserved.input_script.empty() && same_file(path, reserved.input_script))
    return said + " is the input script";
  for (const auto& other : reserved.outputs)
    if (!other.empty() && other != "-" && same_file(path, other)) return said + " is another output of this run";

  const fs::path target = resolved(path);
  const fs::path folder = resolved(reserved.data_folder);
  const std::string in_folder = " of the data folder " + quoted_path(reserved.data_folder.string());
  if (target == folder) return said + " is the data folder";
  // A folder the data folder lies in: every part of the target's path begins the folder's.
  auto f = folder.begin();
  bool ancestor = true;
  for (auto t = target.begin(); t != target.end() && ancestor; ++t, ++f)
    ancestor = f != folder.end() && *t == *f;
  if (ancestor) return said + " is a folder the data folder " + quoted_path(reserved.data_folder.string()) + " lies in";

  if (target.parent_path() == folder)
    if (const auto store = store_of(target.filename().string()))
      return said + " is " + kind_of(target.filename().string(), *store) + in_folder;
  // The same file under another name (a hard link, a folder reached another way).
  std::error_code ec;
  if (fs::exists(path, ec)) {
    for (fs::directory_iterator it(reserved.data_folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      const auto store = store_of(name);
      if (store && fs::equivalent(path, it->path(), ec)) return said + " is " + kind_of(name, *store) + in_folder;
    }
  }
  return std::nullopt;
}

}  // namespace recess::output_paths
