// The preference store: strings and integers per key, each read naming its default. It lives
// in the data folder as a JSON file written through on every set (write to a temporary file,
// fsync, rename, fsync the folder; indented, or compact when only that stays within the 4 MB the
// reader takes, and not written when even that is larger), so a crash at any moment leaves the
// old file or the new one, never a broken one (engine/core/file_io). A file that was read and
// is not a store is set aside with a ".corrupt" suffix (numbered when one is there already),
// logged in one line, and the store starts empty. One that cannot be read at all (no permission, a folder, a device) is left
// as it is, logged, and not written over: the store starts empty and keeps this run's values in
// memory only. A documented singleton, opened by the app.
#pragma once

#include "engine/core/file_io.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace recess {

class PrefStore {
 public:
  using Value = std::variant<std::int32_t, std::string>;

  // An empty path keeps the store in memory only (tests, benchmarks).
  explicit PrefStore(std::filesystem::path file = {});

  std::string get_string(const std::string& key, const std::string& fallback) const;
  std::int32_t get_int(const std::string& key, std::int32_t fallback) const;
  // An integer with a range of its own: a stored value outside [lo, hi] (a file edited by hand)
  // reads as the nearest end, with one line in the log.
  std::int32_t get_int_in(const std::string& key, std::int32_t fallback, std::int32_t lo, std::int32_t hi) const;
  bool has_key(const std::string& key) const { return values_.count(key) != 0; }
  void set_string(const std::string& key, const std::string& value);
  void set_int(const std::string& key, std::int32_t value);
  void delete_key(const std::string& key);
  void delete_all();
  const std::map<std::string, Value>& values() const { return values_; }
  const std::filesystem::path& file() const { return file_; }

  // Parses the file's text; nothing if it is not a store (the fuzz target's entry point).
  static std::optional<std::map<std::string, Value>> parse(std::string_view text);
  static std::string serialize(const std::map<std::string, Value>& values);

  // Observers of every write (the trace).
  std::function<void(const std::string& key, const Value& value)> on_write;

 private:
  void load();
  void save();
  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  bool writable_ = true;
};

namespace prefs {
PrefStore& store();
void open(const std::filesystem::path& file);
inline std::string get_string(const std::string& k, const std::string& d) { return store().get_string(k, d); }
inline std::int32_t get_int(const std::string& k, std::int32_t d) { return store().get_int(k, d); }
inline std::int32_t get_int_in(const std::string& k, std::int32_t d, std::int32_t lo, std::int32_t hi) {
  return store().get_int_in(k, d, lo, hi);
}
inline void set_string(const std::string& k, const std::string& v) { store().set_string(k, v); }
inline void set_int(const std::string& k, std::int32_t v) { store().set_int(k, v); }
inline bool has_key(const std::string& k) { return store().has_key(k); }
}  // namespace prefs

}  // namespace recess
