#include "game/shell/player_data.h"

#include "game/shell/save_system.h"

namespace game {

void PlayerData::musicControlsToggle(bool _musicValue) {
  musicValue = _musicValue;
  SaveSystem::SaveData();
}
void PlayerData::soundControlsToggle(bool _soundValue) {
  soundValue = _soundValue;
  SaveSystem::SaveData();
}
void PlayerData::PunchValueData(float _punchValuePref) {
  punchValuePref = _punchValuePref;
  SaveSystem::SaveData();
}
void PlayerData::GoldValueData(std::int32_t _goldValuePref) {
  goldValuePref = _goldValuePref;
  SaveSystem::SaveData();
}
void PlayerData::SetGold(std::int32_t _goldInfo) {
  goldInfo = _goldInfo;
  SaveSystem::SaveData();
}
void PlayerData::SetLevel(std::int32_t _levelInfo) {
  levelInfo = _levelInfo;
  SaveSystem::SaveData();
}
void PlayerData::SetBoxLevelUpInfo(std::int32_t _boxLevelUpInfo) {
  boxLevelUpInfo = _boxLevelUpInfo;
  SaveSystem::SaveData();
}
void PlayerData::SetGoldLevelUpInfo(std::int32_t _goldLevelUpInfo) {
  goldLevelUpInfo = _goldLevelUpInfo;
  SaveSystem::SaveData();
}
void PlayerData::SetBoxLevelInfo(std::int32_t _boxLevelInfo) {
  boxLevelInfo = _boxLevelInfo;
  SaveSystem::SaveData();
}
void PlayerData::SetGoldLevelInfo(std::int32_t _goldLevelInfo) {
  goldLevelInfo = _goldLevelInfo;
  SaveSystem::SaveData();
}
void PlayerData::SetLastEpisode(std::int32_t _lastEpisode) {
  lastEpisode = _lastEpisode;
  SaveSystem::SaveData();
}
void PlayerData::SetLastEpisodePref(std::int32_t _lastEpisodePref) {
  lastEpisodePref = _lastEpisodePref;
  SaveSystem::SaveData();
}
void PlayerData::SetSkyBox(std::int32_t _skyboxInfo) {
  skyboxInfo = _skyboxInfo;
  SaveSystem::SaveData();
}
void PlayerData::SetVibrate(bool _vibrate) {
  vibrate = _vibrate;
  SaveSystem::SaveData();
}

}  // namespace game
