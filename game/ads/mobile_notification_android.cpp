/*
 * Fills in the reminder texts, clears what was scheduled before and starts one routine per
 * reminder. The four public routines differ only in the channel, delay and fields they hand to
 * Remind, which does the registering and sending after a short wait.
 */
#include "game/ads/mobile_notification_android.h"

#include "engine/core/clock.h"
#include "engine/services/notifications.h"

namespace game {

using namespace recess;

void MobileNotificationAndroid::start() {
  ListAddNotification();
  // The new reminders are sent at least a second later, so this cancels only older ones. Sending
  // before this call would lose them.
  notifications::service().cancel_all();
  start_routine(AndoridNotificationIE8());
  start_routine(AndoridNotificationIE16());
  start_routine(AndoridNotificationIE24());
  start_routine(AndoridNotificationIE48());
}

// Titles are overwritten, but texts are appended. A list the scene set to {"A"} therefore keeps
// "A" in front, and that is the text sent, under the title given here.
void MobileNotificationAndroid::ListAddNotification() {
  eightHoursTitle = "45.6M WON!";
  eightHoursNoti.push_back("我的伙伴想你了!");
  sixteenHoursTitle = "噢!伙计等着你回来呢!";
  sixteenHoursNoti.push_back("Come and join the Game!");
  twentyEightHoursTitle = "Red Light, Green Light";
  twentyEightHoursNoti.push_back("Legend game come and play!");
  fourtyEightHoursTitle = "Did You Pass The Marbles Game?";
  fourtyEightHoursNoti.push_back("Everyone loved the marble section!");
}

Routine MobileNotificationAndroid::AndoridNotificationIE8() {
  return Remind("0", "8 Hours", "When 8 hours are not entered", 8, &eightHoursTitle, &eightHoursNoti);
}
Routine MobileNotificationAndroid::AndoridNotificationIE16() {
  return Remind("1", "16 Hours", "When 16 hours are not entered", 16, &sixteenHoursTitle,
                &sixteenHoursNoti);
}
// The twentyEight fields belong to this 24-hour reminder; the delay comes from the number passed,
// not from the field names.
Routine MobileNotificationAndroid::AndoridNotificationIE24() {
  return Remind("2", "24 Hours", "When 24 hours are not entered", 24, &twentyEightHoursTitle,
                &twentyEightHoursNoti);
}
Routine MobileNotificationAndroid::AndoridNotificationIE48() {
  return Remind("3", "48 Hours", "When 48 hours are not entered", 48, &fourtyEightHoursTitle,
                &fourtyEightHoursNoti);
}

// The fields are read after the wait, as the reminder is sent, not when it is started. The
// pointers stay valid: the routine ends with this component.
Routine MobileNotificationAndroid::Remind(const char* channel_id, const char* channel_name,
                                          const char* description, int hours,
                                          const std::string* title,
                                          const std::vector<std::string>* texts) {
  co_await wait(1.0f);
  notifications::Channel channel;
  channel.id = channel_id;
  channel.name = channel_name;
  channel.description = description;
  channel.importance = notifications::Importance::Default;
  // Registered before sending, because current Android does not show a notification whose channel
  // does not exist.
  notifications::service().register_channel(channel);
  // front() on an empty list is undefined, so such a reminder ends here with its channel
  // registered and nothing sent.
  if (texts->empty()) co_return;
  notifications::Notification n;
  n.title = *title;
  n.text = texts->front();
  n.small_icon = "icon_0";
  n.large_icon = "icon_1";
  // Counted from the end of the one-second wait: 8 hours gives 28800 seconds, 48 gives 172800.
  n.fire_time = clock::now().plus_seconds(hours * 3600.0);
  notifications::service().send(n, channel_id);
}

}  // namespace game
