/*
 * Works on one copy of the player record, loaded in start(): a toggle changes that copy, applies
 * it whole, then redraws the labels from it.
 */
#include "game/shell/settings_panel.h"

#include "engine/audio/audio_switches.h"
#include "engine/scene/game_object.h"
#include "engine/services/device.h"
#include "game/shell/save_system.h"

namespace game {

void ApplyPlayerSettings(const PlayerData& record) {
  recess::device::get().set_vibration_enabled(record.vibrate);
  // Both values go together, so toggling sound also resends the current music value.
  recess::audio_switches::set({record.soundValue, record.musicValue});
}

void SettingsPanel::start() {
  record_ = SaveSystem::LoadPlayer();
  // Applied on load, so the stored switches take effect without waiting for a toggle.
  ApplyPlayerSettings(record_);
  if (panel) panel->set_active(false);
  show();
}

void SettingsPanel::Open() {
  if (panel) panel->set_active(true);
  show();
}

void SettingsPanel::Close() {
  if (panel) panel->set_active(false);
}

void SettingsPanel::ToggleSound() {
  // The record must change first, because the next two calls read it.
  record_.soundControlsToggle(!record_.soundValue);
  ApplyPlayerSettings(record_);
  show();
}

void SettingsPanel::ToggleMusic() {
  record_.musicControlsToggle(!record_.musicValue);
  ApplyPlayerSettings(record_);
  show();
}

void SettingsPanel::ToggleVibration() {
  record_.SetVibrate(!record_.vibrate);
  ApplyPlayerSettings(record_);
  show();
}

void SettingsPanel::show() {
  auto label = [](recess::Ref<recess::Text>& t, const char* what, bool on) {
    // An unset label is skipped; "Sound" with true reads "Sound: on".
    if (t) t->text = std::string(what) + (on ? ": on" : ": off");
  };
  label(soundLabel, "Sound", record_.soundValue);
  label(musicLabel, "Music", record_.musicValue);
  label(vibrationLabel, "Vibration", record_.vibrate);
}

}  // namespace game
