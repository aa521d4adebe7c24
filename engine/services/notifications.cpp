/*
 * Schedules notifications, keeps them in memory and mirrors them to a JSON file. send() checks a
 * request and passes it to the service's schedule(); the memory service appends it to its list and
 * calls changed(), which the file service overrides to rewrite the whole schedule. On construction
 * the file service runs the other way: parse() turns the text into channels and pending entries,
 * and adopt() takes them over. Parsing is all or nothing, so one bad entry rejects the file.
 * Channels have to be registered, or loaded from the file, before anything is sent on them.
 */
#include "engine/services/notifications.h"

#include "engine/core/excerpt.h"
#include "engine/core/log.h"
#include "engine/core/store_text.h"
#include "engine/core/trace.h"
#include "engine/core/file_io.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <set>

namespace recess::notifications {

using nlohmann::json;

namespace {

// Empty until install() fills it; service() then falls back to an in-memory service.
std::unique_ptr<NotificationService>& slot() {
  static std::unique_ptr<NotificationService> s;
  return s;
}

constexpr const char* kFormat = "recess-notifications";

// The one place that turns a pending notification into the file's JSON and back: what is
// written is what the reader accepts.
json to_json(const Pending& p) {
  const Notification& n = p.notification;
  json j{{"id", p.id},
         {"channel", p.channel},
         {"title", n.title},
         {"text", n.text},
         {"small_icon", n.small_icon},
         {"large_icon", n.large_icon},
         {"fire", n.fire_time.iso()},
         {"auto_cancel", n.auto_cancel},
         {"group", n.group},
         {"sort_key", n.sort_key},
         {"intent_data", n.intent_data},
         {"show_timestamp", n.show_timestamp}};
  // The key is left out when there is no interval: pending_from() reads absence as firing once and
  // would refuse a null.
  if (n.repeat_interval_seconds) j["repeat_interval_seconds"] = *n.repeat_interval_seconds;
  return j;
}

json to_json(const Channel& c) {
  return {{"id", c.id},
          {"name", c.name},
          {"description", c.description},
          {"importance", static_cast<int>(c.importance)},
          {"can_bypass_dnd", c.can_bypass_dnd},
          {"can_show_badge", c.can_show_badge},
          {"enable_lights", c.enable_lights},
          {"enable_vibration", c.enable_vibration},
          {"vibration_pattern", c.vibration_pattern},
          {"lock_screen_visibility", static_cast<int>(c.lock_screen_visibility)}};
}

// Field readers: false when the field is there with the wrong type or out of range. A missing
// optional field keeps the default.
bool read(const json& o, const char* key, std::string& out, bool required) {
  const auto it = o.find(key);
  if (it == o.end()) return !required;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}
bool read(const json& o, const char* key, bool& out) {
  const auto it = o.find(key);
  if (it == o.end()) return true;
  if (!it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}
// Accepts a JSON integer from lo to hi; 3.0 is a float and is refused. Unsigned values are
// compared with hi before the conversion, because a huge one would wrap: 18446744073709551615
// would become -1, which the visibility range of -1 to 1 would let through. hi must not be
// negative, since it is cast to unsigned here.
bool whole(const json& v, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
  if (v.is_number_unsigned()) {
    if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) return false;
  } else if (!v.is_number_integer()) {
    return false;
  }
  out = v.get<std::int64_t>();
  return out >= lo && out <= hi;
}

std::optional<Channel> channel_from(const json& c) {
  if (!c.is_object()) return std::nullopt;
  Channel ch;
  std::int64_t importance = static_cast<int>(ch.importance);
  std::int64_t visibility = static_cast<int>(ch.lock_screen_visibility);
  if (!read(c, "id", ch.id, true) || !read(c, "name", ch.name, false) ||
      !read(c, "description", ch.description, false) || !read(c, "can_bypass_dnd", ch.can_bypass_dnd) ||
      !read(c, "can_show_badge", ch.can_show_badge) || !read(c, "enable_lights", ch.enable_lights) ||
      !read(c, "enable_vibration", ch.enable_vibration))
    return std::nullopt;
  // contains() has to come first, as operator[] on a const object may not be given a missing key.
  // The ranges match the enumerators, so the casts below yield named values.
  if (c.contains("importance") && !whole(c["importance"], 0, 4, importance)) return std::nullopt;
  if (c.contains("lock_screen_visibility") && !whole(c["lock_screen_visibility"], -1, 1, visibility))
    return std::nullopt;
  ch.importance = static_cast<Importance>(importance);
  ch.lock_screen_visibility = static_cast<LockScreenVisibility>(visibility);
  if (const auto it = c.find("vibration_pattern"); it != c.end()) {
    if (!it->is_array()) return std::nullopt;
    for (const auto& v : *it) {
      std::int64_t ms = 0;
      if (!whole(v, 0, INT32_MAX, ms)) return std::nullopt;
      ch.vibration_pattern.push_back(static_cast<long>(ms));
    }
  }
  return ch;
}

std::optional<Pending> pending_from(const json& p) {
  if (!p.is_object()) return std::nullopt;
  Pending e;
  Notification& n = e.notification;
  std::int64_t id = 0;
  std::string fire;
  // Identifiers start at 1, which keeps them apart from the -1 send() returns on refusal. Channel,
  // title, text and fire time must be present; the other fields keep their defaults when missing.
  if (!p.contains("id") || !whole(p["id"], 1, INT32_MAX, id) || !read(p, "channel", e.channel, true) ||
      !read(p, "title", n.title, true) || !read(p, "text", n.text, true) ||
      !read(p, "small_icon", n.small_icon, false) || !read(p, "large_icon", n.large_icon, false) ||
      !read(p, "fire", fire, true) || !read(p, "auto_cancel", n.auto_cancel) ||
      !read(p, "group", n.group, false) || !read(p, "sort_key", n.sort_key, false) ||
      !read(p, "intent_data", n.intent_data, false) || !read(p, "show_timestamp", n.show_timestamp))
    return std::nullopt;
  e.id = static_cast<int>(id);
  const auto at = LocalDateTime::parse(fire);
  if (!at) return std::nullopt;
  n.fire_time = *at;
  if (const auto it = p.find("repeat_interval_seconds"); it != p.end()) {
    if (!it->is_number()) return std::nullopt;
    const double every = it->get<double>();
    // Zero and negative intervals are refused, and so is anything above 316224000 seconds (10 x
    // 366 days).
    if (!(every > 0 && every <= kLongestRepeatSeconds)) return std::nullopt;
    n.repeat_interval_seconds = every;
  }
  return e;
}

}  // namespace

bool can_schedule_at(const LocalDateTime& t) { return t.year >= 1 && t.year <= kLastYear; }

// Not virtual, so every kind of service gets the same checks before its schedule() runs. The trace
// line comes last and is emitted just for what was really scheduled.
int NotificationService::send(const Notification& n, const std::string& channel_id) {
  if (!channel(channel_id)) {
    log::warning("notifications: no channel " + quoted_excerpt(channel_id) + " is registered; " +
                 quoted_excerpt(n.title) + " was not scheduled");
    return -1;
  }
  // The schedule holds four-digit years; a later time could be written but never read back.
  if (!can_schedule_at(n.fire_time)) {
    log::warning("notifications: " + quoted_excerpt(n.title) + " would fire at " + n.fire_time.iso() +
                 ", past the last time a schedule holds (9999-12-31T23:59:59); it was not scheduled");
    return -1;
  }
  const int id = schedule(n, channel_id);
  trace::emit("notification", {{"channel", channel_id},
                               {"title", n.title},
                               {"text", n.text},
                               {"fire", n.fire_time.iso()}});
  return id;
}

// Channels and the identifier counter stay as they are, so later sends need no new registration
// and numbering goes on from where it was.
void MemoryNotifications::cancel_all() {
  pending_.clear();
  changed();
}

void MemoryNotifications::register_channel(const Channel& c) {
  // Registering an identifier again replaces the earlier channel.
  channels_[c.id] = c;
  changed();
}

std::optional<Channel> MemoryNotifications::channel(const std::string& id) const {
  const auto it = channels_.find(id);
  if (it == channels_.end()) return std::nullopt;
  return it->second;
}

// take_id() runs before the new entry joins the list, so a renumbering there touches the older
// entries alone. changed() has to follow the push, or the file would lack the new entry.
int MemoryNotifications::schedule(const Notification& n, const std::string& channel_id) {
  pending_.push_back(Pending{take_id(), channel_id, n});
  changed();
  return pending_.back().id;
}

int MemoryNotifications::take_id() {
  // Identifiers are the service's own (the game keeps none): at the top of the range the
  // pending ones are numbered again from 1 instead of running past it.
  if (next_id_ == INT32_MAX) {
    next_id_ = 1;
    for (auto& p : pending_) p.id = next_id_++;
  }
  return next_id_++;
}

// Continues after the highest identifier held: 3 and 7 give 8 next, an empty list gives 1.
// INT32_MAX is kept as it is, because adding one would overflow; take_id() renumbers when it meets
// it. changed() is not called, so loading does not write the file back.
void MemoryNotifications::adopt(FileContents contents) {
  channels_ = std::move(contents.channels);
  pending_ = std::move(contents.pending);
  int highest = 0;
  for (const auto& p : pending_) highest = std::max(highest, p.id);
  next_id_ = highest == INT32_MAX ? INT32_MAX : highest + 1;
}

FileNotifications::FileNotifications(std::filesystem::path file) : file_(std::move(file)) {
  using Outcome = files::StoreOpening::Outcome;
  // The callback's result tells open_store whether the text is a schedule. Contents are adopted
  // only after the whole text has parsed, so a rejected file leaves the lists empty.
  const auto opened = files::open_store(file_, "is not a notification schedule", [this](const std::string& text) {
    auto contents = parse(text);
    if (contents) adopt(std::move(*contents));
    return contents.has_value();
  });
  // From here on changed() skips the write, and the service works in memory for the rest of its
  // life.
  if (!opened.writable()) writable_ = false;
  const std::string about = "notifications: " + quoted_path(file_.string()) + " " + opened.what;
  switch (opened.outcome) {
    case Outcome::Missing:
    case Outcome::Loaded:
      return;
    case Outcome::SetAside:
      log::warning(about + "; kept it as " + opened.aside.filename().string() + " and started with none pending");
      return;
    case Outcome::Stuck:
      log::warning(about + " and could not be set aside (" + opened.problem + "); starting with none pending, not saved");
      return;
    case Outcome::LeftAlone:
      log::warning(about + "; left it as it is and starting with none pending, not saved");
      return;
  }
}

std::string FileNotifications::serialize(const std::map<std::string, Channel>& channels,
                                         const std::vector<Pending>& pending) {
  json j{{"format", kFormat}, {"version", 1}};
  j["channels"] = json::array();
  // The map yields channels sorted by identifier, while pending entries keep the order they were
  // scheduled in.
  for (const auto& [id, c] : channels) j["channels"].push_back(to_json(c));
  j["pending"] = json::array();
  for (const auto& p : pending) j["pending"].push_back(to_json(p));
  return store_text(j);
}

std::optional<FileContents> FileNotifications::parse(std::string_view text) {
  // The false turns exceptions off: malformed text gives a discarded value, tested next.
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  const auto fmt = j.find("format");
  const auto channels = j.find("channels");
  const auto pending = j.find("pending");
  if (fmt == j.end() || *fmt != kFormat || channels == j.end() || !channels->is_array() ||
      pending == j.end() || !pending->is_array())
    return std::nullopt;
  FileContents out;
  for (const auto& c : *channels) {
    auto ch = channel_from(c);
    if (!ch || out.channels.count(ch->id)) return std::nullopt;
    // std::move is just a cast here, so ch->id is still intact when the map looks up its key; the
    // contents move in the assignment after that.
    out.channels[ch->id] = std::move(*ch);
  }
  std::set<int> ids;
  for (const auto& p : *pending) {
    auto e = pending_from(p);
    // insert() reports false for an identifier already seen, so a duplicate rejects the file.
    if (!e || !ids.insert(e->id).second) return std::nullopt;
    out.pending.push_back(std::move(*e));
  }
  return out;
}

void FileNotifications::changed() {
  if (writable_) write_store_atomically(file_, serialize(channels_, pending_));
}

// The fallback lives as long as the program and keeps its own entries; they are not carried over
// to an installed service.
NotificationService& service() {
  static MemoryNotifications fallback;
  return slot() ? *slot() : fallback;
}

// Ownership of the old service goes to the caller, so references obtained from service() earlier
// last only as long as the caller keeps it. Installing null brings the fallback back.
std::unique_ptr<NotificationService> install(std::unique_ptr<NotificationService> s) {
  auto previous = std::move(slot());
  slot() = std::move(s);
  return previous;
}

}  // namespace recess::notifications
