// Notifications: the local notification service the return reminders use. Channels are
// registered by identifier; a notification is sent on a channel and fires once at its local
// date-time. Every scheduled notification appears in the trace as a `notification` line.
//
// FileNotifications is the desktop's: it keeps the pending notifications in a JSON file in the
// data folder (written atomically, so a crash leaves the old list or the new one), which
// `recess notifications` lists. Nothing pops up on the desktop; the file is the schedule. A file
// that was read and is not a schedule is set aside (".corrupt", numbered when taken) and the
// service starts with none pending; one that cannot be read is left alone and not written over.
// Fire times are local date-times with four-digit years: a notification due after
// 9999-12-31T23:59:59 is refused (and logged) rather than written where it cannot be read back.
// A documented singleton: notifications::service() is the installed one; with none installed it
// is an in-memory one. Main thread only.
#pragma once

#include "engine/core/clock.h"
#include "engine/services/data_folder.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
  friend bool operator==(const Channel&, const Channel&) = default;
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
  friend bool operator==(const Notification&, const Notification&) = default;
};

struct Pending {
  int id = 0;
  std::string channel;
  Notification notification;
  friend bool operator==(const Pending&, const Pending&) = default;
};

// What a schedule file holds.
struct FileContents {
  std::map<std::string, Channel> channels;
  std::vector<Pending> pending;
};

// The last year a fire time may fall in, and the longest repeat interval a file may hold.
inline constexpr int kLastYear = 9999;
inline constexpr double kLongestRepeatSeconds = 10.0 * 366 * 24 * 3600;
bool can_schedule_at(const LocalDateTime& t);

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  // Cancels every scheduled notification and dismisses the shown ones.
  virtual void cancel_all() = 0;
  virtual void register_channel(const Channel& channel) = 0;
  // Schedules `n` on a registered channel; returns its identifier, or -1 (and logs) when the
  // channel is unknown or the fire time is past what a schedule holds. Traced.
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
  // Takes over what a file held, continuing its identifiers.
  void adopt(FileContents contents);
  std::map<std::string, Channel> channels_;
  std::vector<Pending> pending_;
  int next_id_ = 1;

 private:
  int take_id();
};

class FileNotifications final : public MemoryNotifications {
 public:
  // Reads the file if it is there (see above for one that is bad or cannot be read).
  explicit FileNotifications(std::filesystem::path file);
  const std::filesystem::path& file() const { return file_; }

  static std::string serialize(const std::map<std::string, Channel>& channels,
                               const std::vector<Pending>& pending);
  // Nothing if the text is not such a file (the fuzz target's entry point).
  static std::optional<FileContents> parse(std::string_view text);

 private:
  void changed() override;
  std::filesystem::path file_;
  bool writable_ = true;
};

// The file's name in the data folder.
inline constexpr const char* kFileName = data_folder::kNotificationsFile;

NotificationService& service();
std::unique_ptr<NotificationService> install(std::unique_ptr<NotificationService> service);

}  // namespace recess::notifications
