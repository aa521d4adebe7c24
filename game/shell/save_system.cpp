#include "game/shell/save_system.h"

#include "engine/core/excerpt.h"
#include "engine/core/file_io.h"
#include "engine/core/store_text.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/services/data_folder.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <system_error>

namespace game {

namespace {

// Decode refuses text with any other marker, so changing this makes existing saves unreadable.
constexpr const char* kFormat = "recess-player";

// One table of the record's fields, so that writing and reading cannot drift apart.
template <typename F>
void each_field(PlayerData& d, F&& f) {
  // A new field needs a line here and a read_field overload for its type. Renaming a key makes
  // older files fall back to that field's default.
  f("soundValue", d.soundValue);
  f("musicValue", d.musicValue);
  f("punchValuePref", d.punchValuePref);
  f("goldValuePref", d.goldValuePref);
  f("goldInfo", d.goldInfo);
  f("levelInfo", d.levelInfo);
  f("boxLevelInfo", d.boxLevelInfo);
  f("goldLevelInfo", d.goldLevelInfo);
  f("goldLevelUpInfo", d.goldLevelUpInfo);
  f("boxLevelUpInfo", d.boxLevelUpInfo);
  f("lastEpisode", d.lastEpisode);
  f("lastEpisodePref", d.lastEpisodePref);
  f("skyboxInfo", d.skyboxInfo);
  f("vibrate", d.vibrate);
}

bool read_field(const nlohmann::json& v, bool& out) {
  // Types are strict: a 1 is not taken for true.
  if (!v.is_boolean()) return false;
  out = v.get<bool>();
  return true;
}
bool read_field(const nlohmann::json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  // The bounds sit just inside float's range, so the cast below cannot overflow; the negated form
  // also rejects NaN.
  if (!(d >= -3.4e38 && d <= 3.4e38)) return false;
  out = static_cast<float>(d);
  return true;
}
bool read_field(const nlohmann::json& v, std::int32_t& out) {
  if (v.is_number_unsigned()) {
    // Checked before the signed conversion below, where 18446744073709551615 would become -1 and
    // pass the range test.
    if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)) return false;
  } else if (!v.is_number_integer()) {
    // Rejects numbers written with a fraction, even 3.0.
    return false;
  }
  const auto n = v.get<std::int64_t>();
  if (n < INT32_MIN || n > INT32_MAX) return false;
  out = static_cast<std::int32_t>(n);
  return true;
}

}  // namespace

std::string SaveSystem::SavePath() {
  return recess::data_folder::path().string() + "/" + recess::data_folder::kPlayerFile;
}

std::string SaveSystem::Encode(const PlayerData& record) {
  nlohmann::ordered_json j;
  j["format"] = kFormat;
  j["version"] = 1;
  PlayerData copy = record;
  each_field(copy, [&](const char* name, auto& value) { j[name] = value; });
  return recess::store_text(j);
}

std::optional<PlayerData> SaveSystem::Decode(std::string_view text) {
  // With exceptions turned off, malformed text comes back as a discarded value.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  const auto fmt = j.find("format");
  if (fmt == j.end() || !fmt->is_string() || *fmt != kFormat) return std::nullopt;
  PlayerData d;
  bool ok = true;
  each_field(d, [&](const char* name, auto& value) {
    const auto it = j.find(name);
    // An absent field keeps its default, but one present with a bad value rejects the whole
    // record.
    if (it != j.end()) ok = ok && read_field(*it, value);
  });
  if (!ok) return std::nullopt;
  return d;
}

void SaveSystem::SaveData(const PlayerData& record) {
  // Only a file this game made, or none, is written over: one that was neither read as a record
  // nor set aside (it could not be moved, or may not be read, or is a FIFO or a device) is the
  // player's to look at, and stays as it is.
  const std::string path = SavePath();
  const auto there = recess::files::read_outside_file(path, recess::files::kStoreLimit);
  if (there.status != recess::files::FileText::Status::Missing && !(there.read() && Decode(there.text))) {
    recess::log::error("save file " + recess::quoted_path(path) + " " +
                       (there.read() ? std::string("is not a save file") : there.problem) +
                       "; left it as it is, the player record is not saved");
    return;
  }
  // The writer makes the data folder on a first launch.
  recess::write_store_atomically(path, Encode(record));
}

std::optional<PlayerData> SaveSystem::ReadPlayer() {
  const auto read = recess::files::read_outside_file(SavePath(), recess::files::kStoreLimit);
  if (!read.read()) return std::nullopt;
  return Decode(read.text);
}

PlayerData SaveSystem::LoadPlayer() {
  using Outcome = recess::files::StoreOpening::Outcome;
  const std::string path = SavePath();
  PlayerData record;
  const auto opened = recess::files::open_store(path, "is not a save file", [&record](const std::string& text) {
    auto decoded = Decode(text);
    if (decoded) record = *decoded;
    return decoded.has_value();
  });
  const std::string about = "save file " + recess::quoted_path(path) + " " + opened.what;
  switch (opened.outcome) {
    case Outcome::Missing:
      SaveData();
      recess::log::warning("Save file not found in" + recess::quoted_path(path));
      break;
    case Outcome::Loaded:
      break;
    case Outcome::SetAside:
      recess::log::error(about + "; kept it as " + opened.aside.filename().string() + " and started from the defaults");
      break;
    case Outcome::Stuck:
      recess::log::error(about + " and could not be set aside (" + opened.problem + ") and started from the defaults");
      break;
    case Outcome::LeftAlone:
      // Nothing was read, so nothing is judged bad or moved; the writer leaves a file it may
      // not read as it is.
      recess::log::error(about + "; left it as it is and started from the defaults");
      break;
  }
  return record;
}

void SaveSystem::DeleteData() {
  const std::string path = SavePath();
  std::error_code ec;
  // The error_code overloads report filesystem failures without throwing.
  if (std::filesystem::exists(path, ec)) std::filesystem::remove(path, ec);
}

}  // namespace game
