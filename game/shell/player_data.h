// The player record: settings and progress values with their first-launch defaults. Every
// setter saves the whole record through SaveSystem. The settings panel on "Splash" keeps one;
// the sound, music and vibration switches are the only fields the game reads.
#pragma once

#include <cstdint>

namespace game {

class PlayerData {
 public:
  bool soundValue = true;
  bool musicValue = true;
  float punchValuePref = 1;
  std::int32_t goldValuePref = 3;
  std::int32_t goldInfo = 0;
  std::int32_t levelInfo = 0;
  std::int32_t boxLevelInfo = 1;
  std::int32_t goldLevelInfo = 1;
  std::int32_t goldLevelUpInfo = 100;
  std::int32_t boxLevelUpInfo = 100;
  std::int32_t lastEpisode = -1;
  std::int32_t lastEpisodePref = -1;
  std::int32_t skyboxInfo = 5;
  bool vibrate = true;

  void musicControlsToggle(bool _musicValue);
  void soundControlsToggle(bool _soundValue);
  void PunchValueData(float _punchValuePref);
  void GoldValueData(std::int32_t _goldValuePref);
  void SetGold(std::int32_t _goldInfo);
  void SetLevel(std::int32_t _levelInfo);
  void SetBoxLevelUpInfo(std::int32_t _boxLevelUpInfo);
  void SetGoldLevelUpInfo(std::int32_t _goldLevelUpInfo);
  void SetBoxLevelInfo(std::int32_t _boxLevelInfo);
  void SetGoldLevelInfo(std::int32_t _goldLevelInfo);
  void SetLastEpisode(std::int32_t _lastEpisode);
  void SetLastEpisodePref(std::int32_t _lastEpisodePref);
  void SetSkyBox(std::int32_t _skyboxInfo);
  void SetVibrate(bool _vibrate);
};

}  // namespace game
