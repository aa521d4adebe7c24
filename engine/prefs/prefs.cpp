/*
 * Holds preferences in a map that answers the reads, and mirrors that whole map to a JSON file.
 * Constructing a store with a path reads the file once; later reads stay in memory. A set changes
 * the map, saves, then reports to the trace and to on_write, while deletions save without
 * reporting. What loading finds decides writable_, which save checks before it writes. The prefs
 * functions share one store, which open replaces.
 */
#include "engine/prefs/prefs.h"

#include "engine/core/excerpt.h"
#include "engine/core/log.h"
#include "engine/core/store_text.h"
#include "engine/core/trace.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace recess {

namespace {
constexpr const char* kFormat = "recess-prefs";
constexpr int kVersion = 1;

}  // namespace

PrefStore::PrefStore(std::filesystem::path file) : file_(std::move(file)) {
  if (!file_.empty()) load();
}

std::optional<std::map<std::string, PrefStore::Value>> PrefStore::parse(std::string_view text) {
  // With exceptions turned off, malformed text gives a discarded value instead of throwing.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  const auto fmt = j.find("format");
  const auto values = j.find("values");
  if (fmt == j.end() || !fmt->is_string() || *fmt != kFormat || values == j.end() ||
      !values->is_object())
    return std::nullopt;
  std::map<std::string, Value> out;
  for (auto it = values->begin(); it != values->end(); ++it) {
    const auto& v = it.value();
    if (v.is_string()) {
      out[it.key()] = v.get<std::string>();
    } else if (v.is_number_unsigned()) {
      // Read as signed, a number past 2^63 wraps round to a negative one that looks valid.
      const auto n = v.get<std::uint64_t>();
      // One integer that does not fit rejects the whole text, not just its key: 2147483647 is
      // kept, 2147483648 makes parse return nothing.
      if (n > static_cast<std::uint64_t>(INT32_MAX)) return std::nullopt;
      out[it.key()] = static_cast<std::int32_t>(n);
    } else if (v.is_number_integer()) {
      // Negative numbers arrive here, since the parser stores those without a minus sign as
      // unsigned. The unsigned test must come first because is_number_integer is true for both.
      const auto n = v.get<std::int64_t>();
      if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
      out[it.key()] = static_cast<std::int32_t>(n);
    } else {
      return std::nullopt;
    }
  }
  return out;
}

std::string PrefStore::serialize(const std::map<std::string, Value>& values) {
  // Starts as an object, not the default null, so an empty map is written as {} and parse accepts
  // it again.
  nlohmann::json v = nlohmann::json::object();
  for (const auto& [k, val] : values) {
    if (const auto* i = std::get_if<std::int32_t>(&val)) {
      v[k] = *i;
    } else {
      v[k] = std::get<std::string>(val);
    }
  }
  return store_text(nlohmann::json{{"format", kFormat}, {"version", kVersion}, {"values", v}});
}

void PrefStore::load() {
  using Outcome = files::StoreOpening::Outcome;
  // The returned bool tells open_store whether the text was a store. values_ is replaced only
  // after a full parse, so a rejected file leaves it empty.
  const auto opened = files::open_store(file_, "is not a preference file", [this](const std::string& text) {
    auto parsed = parse(text);
    if (parsed) values_ = std::move(*parsed);
    return parsed.has_value();
  });
  // Nothing sets this back to true, so sets on this store stay in memory for the rest of its life.
  if (!opened.writable()) writable_ = false;
  const std::string about = "preference file " + quoted_path(file_.string()) + " " + opened.what;
  switch (opened.outcome) {
    case Outcome::Missing:
    case Outcome::Loaded:
      return;
    case Outcome::SetAside:
      log::error(about + "; kept it as " + opened.aside.filename().string() + " and started with empty preferences");
      return;
    case Outcome::Stuck:
      log::error(about + " and could not be set aside (" + opened.problem +
                 "); playing with empty preferences, not saved");
      return;
    case Outcome::LeftAlone:
      // Nothing was read, so nothing is judged bad or moved, and the progress of this run is
      // not saved over it.
      log::error(about + "; left it as it is and playing with empty preferences, not saved");
      return;
  }
}

void PrefStore::save() {
  if (!file_.empty() && writable_) write_store_atomically(file_, serialize(values_));
}

std::string PrefStore::get_string(const std::string& key, const std::string& fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // A key holding the other type reads as the fallback, with no conversion: a stored 5 is not
  // returned as "5".
  if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

std::int32_t PrefStore::get_int(const std::string& key, std::int32_t fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const auto* i = std::get_if<std::int32_t>(&it->second)) return *i;
  return fallback;
}

std::int32_t PrefStore::get_int_in(const std::string& key, std::int32_t fallback, std::int32_t lo,
                                   std::int32_t hi) const {
  const std::int32_t v = get_int(key, fallback);
  // A missing key returns the fallback untouched, even one outside the range, so -1 can mean "not
  // set" with a range of 0 to 10.
  if (!has_key(key) || (v >= lo && v <= hi)) return v;
  const std::int32_t held = v < lo ? lo : hi;
  log::warning("preference " + quoted_excerpt(key) + " is " + std::to_string(v) + ", outside " + std::to_string(lo) +
               " to " + std::to_string(hi) + "; using " + std::to_string(held));
  return held;
}

void PrefStore::set_string(const std::string& key, const std::string& value) {
  values_[key] = value;
  save();
  trace::emit("pref", {{"key", key}, {"value", value}});
  if (on_write) on_write(key, values_[key]);
}

void PrefStore::set_int(const std::string& key, std::int32_t value) {
  values_[key] = value;
  save();
  trace::emit("pref", {{"key", key}, {"value", value}});
  if (on_write) on_write(key, values_[key]);
}

void PrefStore::delete_key(const std::string& key) {
  // erase returns 0 for an absent key, which spares a file write.
  if (values_.erase(key)) save();
}

void PrefStore::delete_all() {
  values_.clear();
  save();
}

namespace prefs {
namespace {
std::unique_ptr<PrefStore>& slot() {
  // Built on first use without a path, so store() works in memory before open is called.
  static std::unique_ptr<PrefStore> s = std::make_unique<PrefStore>();
  return s;
}
}  // namespace
PrefStore& store() { return *slot(); }
// The old store is destroyed here: references taken from store() earlier dangle, and an on_write
// set on it must be set again.
void open(const std::filesystem::path& file) { slot() = std::make_unique<PrefStore>(file); }
}  // namespace prefs

}  // namespace recess
