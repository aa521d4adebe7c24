// MobileNotificationAndroid: schedules the four return reminders (8, 16, 24 and 48 hours). Every
// start of its scene cancels all of the game's notifications first, so the reminders always
// count from the latest start and at most four are pending.
#pragma once

#include "engine/routine/routine.h"
#include "game/shell/singleton.h"

#include <string>
#include <vector>

namespace game {

class MobileNotificationAndroid : public Singleton<MobileNotificationAndroid> {
 public:
  // Scene-set lists; the first text of each is sent (normally empty, so the game's own apply).
  std::vector<std::string> eightHoursNoti;
  std::vector<std::string> sixteenHoursNoti;
  std::vector<std::string> twentyEightHoursNoti;
  std::vector<std::string> fourtyEightHoursNoti;

  void start() override;
  void ListAddNotification();
  recess::Routine AndoridNotificationIE8();
  recess::Routine AndoridNotificationIE16();
  recess::Routine AndoridNotificationIE24();
  recess::Routine AndoridNotificationIE48();

 private:
  // One reminder: waits a second, registers its channel and sends the first text of its list.
  recess::Routine Remind(const char* channel_id, const char* channel_name, const char* description,
                         int hours, const std::string* title, const std::vector<std::string>* texts);

  std::string eightHoursTitle;
  std::string sixteenHoursTitle;
  std::string twentyEightHoursTitle;
  std::string fourtyEightHoursTitle;
};

}  // namespace game
