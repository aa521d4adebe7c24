// The settings panel of "Splash": a "Settings" control opens a panel with sound, music and
// vibration toggles and a close control. The switches live in the player record and are saved
// with it at every toggle and handed at once to what honours them: vibration to the device
// service, sound and music to the engine's audio switches, which the mixer follows.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui.h"
#include "game/shell/player_data.h"

namespace game {

// Hands the record's switches to what honours them: the device's vibration, the audio switches.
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
