#include "engine/services/notifications.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace recess::notifications {

using nlohmann::json;

namespace {

std::unique_ptr<NotificationService>& slot() {
  static std::unique_ptr<NotificationService> s;
  return s;
}

json to_json(const Notification& n) {
  json j{{"title", n.title},           {"text", n.text},
         {"small_icon", n.small_icon}, {"large_icon", n.large_icon},
         {"fire", n.fire_time.iso()},  {"auto_cancel", n.auto_cancel},
         {"group", n.group},           {"sort_key", n.sort_key},
         {"intent_data", n.intent_data}, {"show_timestamp", n.show_timestamp}};
  if (n.repeat_interval_seconds) j["repeat_interval_seconds"] = *n.repeat_interval_seconds;
  return j;
}

}  // namespace

int NotificationService::send(const Notification& n, const std::string& channel_id) {
  if (!channel(channel_id)) {
    log::warning("notifications: no channel '" + channel_id + "' is registered; '" + n.title +
                 "' was not scheduled");
    return -1;
  }
  const int id = schedule(n, channel_id);
  trace::emit("notification", {{"channel", channel_id},
                               {"title", n.title},
                               {"text", n.text},
                               {"fire", n.fire_time.iso()}});
  return id;
}

void MemoryNotifications::cancel_all() {
  pending_.clear();
  changed();
}

void MemoryNotifications::register_channel(const Channel& c) {
  channels_[c.id] = c;
  changed();
}

std::optional<Channel> MemoryNotifications::channel(const std::string& id) const {
  const auto it = channels_.find(id);
  if (it == channels_.end()) return std::nullopt;
  return it->second;
}

int MemoryNotifications::schedule(const Notification& n, const std::string& channel_id) {
  const int id = next_id_++;
  pending_.push_back(Pending{id, channel_id, n});
  changed();
  return id;
}

FileNotifications::FileNotifications(std::filesystem::path file) : file_(std::move(file)) {
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    const json j = json::parse(ss.str());
    for (const auto& c : j.at("channels")) {
      Channel ch;
      ch.id = c.at("id");
      ch.name = c.value("name", "");
      ch.description = c.value("description", "");
      ch.importance = static_cast<Importance>(c.value("importance", 3));
      channels_[ch.id] = ch;
    }
    auto pending = parse_pending(ss.str());
    if (!pending) throw std::runtime_error("bad pending list");
    pending_ = *pending;
    for (const auto& p : pending_) next_id_ = std::max(next_id_, p.id + 1);
  } catch (const std::exception&) {
    log::warning("notifications: " + file_.string() + " cannot be read; starting with none pending");
    channels_.clear();
    pending_.clear();
  }
}

std::string FileNotifications::serialize(const std::map<std::string, Channel>& channels,
                                         const std::vector<Pending>& pending) {
  json j{{"format", "recess-notifications"}, {"version", 1}};
  j["channels"] = json::array();
  for (const auto& [id, c] : channels)
    j["channels"].push_back({{"id", c.id},
                             {"name", c.name},
                             {"description", c.description},
                             {"importance", static_cast<int>(c.importance)},
                             {"can_bypass_dnd", c.can_bypass_dnd},
                             {"can_show_badge", c.can_show_badge},
                             {"enable_lights", c.enable_lights},
                             {"enable_vibration", c.enable_vibration},
                             {"vibration_pattern", c.vibration_pattern},
                             {"lock_screen_visibility", static_cast<int>(c.lock_screen_visibility)}});
  j["pending"] = json::array();
  for (const auto& p : pending) {
    json n = to_json(p.notification);
    n["id"] = p.id;
    n["channel"] = p.channel;
    j["pending"].push_back(std::move(n));
  }
  return j.dump(2) + "\n";
}

std::optional<std::vector<Pending>> FileNotifications::parse_pending(const std::string& text) {
  try {
    const json j = json::parse(text);
    if (j.value("format", "") != "recess-notifications") return std::nullopt;
    std::vector<Pending> out;
    for (const auto& p : j.at("pending")) {
      Pending e;
      e.id = p.at("id");
      e.channel = p.at("channel");
      Notification& n = e.notification;
      n.title = p.at("title");
      n.text = p.at("text");
      n.small_icon = p.value("small_icon", "");
      n.large_icon = p.value("large_icon", "");
      const auto fire = LocalDateTime::parse(p.at("fire").get<std::string>());
      if (!fire) return std::nullopt;
      n.fire_time = *fire;
      if (p.contains("repeat_interval_seconds")) n.repeat_interval_seconds = p["repeat_interval_seconds"].get<double>();
      n.auto_cancel = p.value("auto_cancel", false);
      n.group = p.value("group", "");
      n.sort_key = p.value("sort_key", "");
      n.intent_data = p.value("intent_data", "");
      n.show_timestamp = p.value("show_timestamp", false);
      out.push_back(std::move(e));
    }
    return out;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void FileNotifications::changed() {
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  write_file_atomically(file_, serialize(channels_, pending_));
}

NotificationService& service() {
  static MemoryNotifications fallback;
  return slot() ? *slot() : fallback;
}

std::unique_ptr<NotificationService> install(std::unique_ptr<NotificationService> s) {
  auto previous = std::move(slot());
  slot() = std::move(s);
  return previous;
}

}  // namespace recess::notifications
