// The settings panel of "Splash": a "Settings" control opens a panel with sound, music and
// vibration toggles and a close control. The switches live in the player record and are saved
// with it at every toggle; vibration is handed to the device service at once, and the desktop
// mixer follows the saved record for sound and music.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui.h"
#include "game/shell/player_data.h"

namespace game {

// Hands the record's switches to the services that honour them (the device's vibration).
void ApplyPlayerSettings(const PlayerData& record);

class SettingsPanel : public recess::Component {
 public:
  // Scene-set: the panel (hidden until opened) and the toggles' labels.
  recess::Ref<recess::GameObject> panel;
  recess::Ref<recess::Text> soundLabel;
  recess::Ref<recess::Text> musicLabel;
  recess::Ref<recess::Text> vibrationLabel;

  void start() override;
  void Open();
  void Close();
  void ToggleSound();
  void ToggleMusic();
  void ToggleVibration();

  const PlayerData& record() const { return record_; }

 private:
  void show();
  PlayerData record_;
};

}  // namespace game
