// Notifications: the local notification service the return reminders use. Channels are
// registered by identifier; a notification is sent on a channel and fires once at its local
// date-time. Every scheduled notification appears in the trace as a `notification` line.
//
// FileNotifications is the desktop's: it keeps the pending notifications in a JSON file in the
// data folder (written atomically, so a crash leaves the old list or the new one), which
// `recess notifications` lists. Nothing pops up on the desktop; the file is the schedule.
// A documented singleton: notifications::service() is the installed one; with none installed it
// is an in-memory one. Main thread only.
#pragma once

#include "engine/core/clock.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace recess::notifications {

enum class Importance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

struct Channel {
  std::string id;
  std::string name;
  std::string description;
  Importance importance = Importance::Default;
  bool can_bypass_dnd = false;
  bool can_show_badge = false;
  bool enable_lights = false;
  bool enable_vibration = false;
  std::vector<long> vibration_pattern;
  LockScreenVisibility lock_screen_visibility = LockScreenVisibility::Private;
};

struct Notification {
  std::string title;
  std::string text;
  std::string small_icon;
  std::string large_icon;
  LocalDateTime fire_time;
  std::optional<double> repeat_interval_seconds;  // none: fires once
  bool auto_cancel = false;                       // dismissed when tapped
  std::string group;
  std::string sort_key;
  std::string intent_data;
  bool show_timestamp = false;
};

struct Pending {
  int id = 0;
  std::string channel;
  Notification notification;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  // Cancels every scheduled notification and dismisses the shown ones.
  virtual void cancel_all() = 0;
  virtual void register_channel(const Channel& channel) = 0;
  // Schedules `n` on a registered channel; returns its identifier, or -1 (and logs) when the
  // channel is unknown. Traced.
  int send(const Notification& n, const std::string& channel_id);
  virtual std::vector<Pending> pending() const = 0;
  virtual std::optional<Channel> channel(const std::string& id) const = 0;

 protected:
  virtual int schedule(const Notification& n, const std::string& channel_id) = 0;
};

// Keeps everything in memory; FileNotifications adds the file.
class MemoryNotifications : public NotificationService {
 public:
  void cancel_all() override;
  void register_channel(const Channel& channel) override;
  std::vector<Pending> pending() const override { return pending_; }
  std::optional<Channel> channel(const std::string& id) const override;

 protected:
  int schedule(const Notification& n, const std::string& channel_id) override;
  virtual void changed() {}
  std::map<std::string, Channel> channels_;
  std::vector<Pending> pending_;
  int next_id_ = 1;
};

class FileNotifications final : public MemoryNotifications {
 public:
  // Reads the file if it is there; one that cannot be read is logged and treated as empty.
  explicit FileNotifications(std::filesystem::path file);
  const std::filesystem::path& file() const { return file_; }

  static std::string serialize(const std::map<std::string, Channel>& channels,
                               const std::vector<Pending>& pending);
  // Nothing if the text is not such a file.
  static std::optional<std::vector<Pending>> parse_pending(const std::string& text);

 private:
  void changed() override;
  std::filesystem::path file_;
};

// The file's name in the data folder.
inline constexpr const char* kFileName = "notifications.json";

NotificationService& service();
std::unique_ptr<NotificationService> install(std::unique_ptr<NotificationService> service);

}  // namespace recess::notifications
