// The save file of the player record: "/player.fun" under the data folder, the record as JSON,
// written atomically (temporary file, fsync, rename) so a crash leaves the old or the new one.
// A missing file is created with the record's defaults and logged as the game always has; a
// file that was read and is not a record is set aside with a ".corrupt" suffix (numbered when
// one is there already), logged in one line, and the record starts from its defaults; one that
// cannot be read at all is logged and left as it is. Fields missing from a file keep their
// defaults.
#pragma once

#include "game/shell/player_data.h"

#include <optional>
#include <string>
#include <string_view>

namespace game {

class SaveSystem {
 public:
  SaveSystem() = delete;
  static void SaveData(const PlayerData& record = PlayerData{});
  static PlayerData LoadPlayer();
  // The record on disk without touching the file: nothing if there is none or it cannot be read.
  static std::optional<PlayerData> ReadPlayer();
  static void DeleteData();
  static std::string SavePath();

  static std::string Encode(const PlayerData& record);
  static std::optional<PlayerData> Decode(std::string_view text);
};

}  // namespace game
