/*
 * Changes one field at a time and writes the whole record to disk after each change. The
 * assignment has to come first, because SaveData encodes the object as it stands. Calling a setter
 * on a freshly built record therefore replaces every saved value with defaults, so load the record
 * before changing it. Assigning a public field directly changes memory only, until some setter
 * next saves.
 */
#include "game/shell/player_data.h"

#include "game/shell/save_system.h"

namespace game {

void PlayerData::musicControlsToggle(bool _musicValue) {
  musicValue = _musicValue;
  SaveSystem::SaveData(*this);
}
void PlayerData::soundControlsToggle(bool _soundValue) {
  soundValue = _soundValue;
  SaveSystem::SaveData(*this);
}
void PlayerData::PunchValueData(float _punchValuePref) {
  punchValuePref = _punchValuePref;
  SaveSystem::SaveData(*this);
}
// Sets goldValuePref, which is separate from the goldInfo that SetGold writes.
void PlayerData::GoldValueData(std::int32_t _goldValuePref) {
  goldValuePref = _goldValuePref;
  SaveSystem::SaveData(*this);
}
void PlayerData::SetGold(std::int32_t _goldInfo) {
  goldInfo = _goldInfo;
  SaveSystem::SaveData(*this);
}
void PlayerData::SetLevel(std::int32_t _levelInfo) {
  levelInfo = _levelInfo;
  SaveSystem::SaveData(*this);
}
// Not to be confused with SetBoxLevelInfo, which sets the similarly named boxLevelInfo.
void PlayerData::SetBoxLevelUpInfo(std::int32_t _boxLevelUpInfo) {
  boxLevelUpInfo = _boxLevelUpInfo;
  SaveSystem::SaveData(*this);
}
void PlayerData::SetGoldLevelUpInfo(std::int32_t _goldLevelUpInfo) {
  goldLevelUpInfo = _goldLevelUpInfo;
  SaveSystem::SaveData(*this);
}
void PlayerData::SetBoxLevelInfo(std::int32_t _boxLevelInfo) {
  boxLevelInfo = _boxLevelInfo;
  SaveSystem::SaveData(*this);
}
void PlayerData::SetGoldLevelInfo(std::int32_t _goldLevelInfo) {
  goldLevelInfo = _goldLevelInfo;
  SaveSystem::SaveData(*this);
}
void PlayerData::SetLastEpisode(std::int32_t _lastEpisode) {
  lastEpisode = _lastEpisode;
  SaveSystem::SaveData(*this);
}
void PlayerData::SetLastEpisodePref(std::int32_t _lastEpisodePref) {
  lastEpisodePref = _lastEpisodePref;
  SaveSystem::SaveData(*this);
}
void PlayerData::SetSkyBox(std::int32_t _skyboxInfo) {
  skyboxInfo = _skyboxInfo;
  SaveSystem::SaveData(*this);
}
void PlayerData::SetVibrate(bool _vibrate) {
  vibrate = _vibrate;
  SaveSystem::SaveData(*this);
}

}  // namespace game
